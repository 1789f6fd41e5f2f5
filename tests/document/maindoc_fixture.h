#pragma once
// A model document in a settings store of its own, with a recording view.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CMainDoc.h"
#include "document/ModelRegistry.h"
#include "document/ModelView.h"
#include "framework/core/View.h"
#include "tests/support/Sandbox.h"

// Points the settings store at an empty folder for the test's lifetime.
class SettingsSandbox : public trelvo::test::Sandbox {
public:
    SettingsSandbox() : Sandbox("maindoc", SettingsAndData, true) {}
};

// A view that keeps its own settings and the hints it was sent.
class RecordingView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    std::vector<LPARAM> Hints;

    ViewSetting& GetViewSetting() override { return Settings; }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

inline void WriteSetting(const char* section, const char* value, int data)
{
    ASSERT_TRUE(ModelRegistry().WriteInt(section, value, data));
}

inline void WriteSetting(const char* section, const char* value, const char* data)
{
    ASSERT_TRUE(ModelRegistry().WriteString(section, value, data));
}

inline pqNd MakeNode(int id, double x, double y, double z)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}
