#pragma once
// A model view that records the update hints it was sent. One definition for every test
// program: two classes of one name in one program break the link silently.
#include <vector>

#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/View.h"

namespace trelvo::test {

class HintView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    std::vector<LPARAM> Hints;
    ViewSetting& GetViewSetting() override { return Settings; }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

}  // namespace trelvo::test
