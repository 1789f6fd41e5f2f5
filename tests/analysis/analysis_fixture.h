#pragma once
// A model document for run tests: its own settings store and folder, a recording dialog host
// and view, and a small frame model that the static solver can run.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CMainDoc.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

// A folder of the test's own, which the settings store points into.
class RunFolder : public trelvo::test::Sandbox {
public:
    RunFolder() : Sandbox("analysis", SettingsOnly), Dir(Root()) {}
    const std::filesystem::path Dir;
};

class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// The document's model progress text, which the model keeps to itself.
class TestDoc : public CMainDoc {
public:
    std::string& CounterString() { return m_counterString; }
};

// A portal frame in kN and m: two fixed columns and a beam, one load case, one combination.
inline void BuildPortalFrame(CMainDoc& d)
{
    pqUnit& u = d.Units;
    u.UnitIds[UNIT_LENGTH] = 4;
    u.UnitIds[UNIT_DIMENSION] = 2;
    u.UnitIds[UNIT_FORCE] = 18;
    u.UnitIds[UNIT_LINEAR_FORCE] = 46;
    u.UnitIds[UNIT_MOMENT] = 30;
    u.UnitIds[UNIT_TRANSLATION] = 4;
    u.UnitIds[UNIT_MODULUS] = 78;
    u.UnitIds[UNIT_WEIGHT_DENSITY] = 94;
    d.VerticalAxis = 1;
    d.Nodes.clear();
    d.Materials.clear();
    d.Sections.clear();
    d.Beams.clear();
    d.Supports.clear();
    d.LoadCases.clear();
    d.CaseLoads.clear();
    d.LoadCombinations.clear();
    StructBuilder b(d);
    b.Node(1, 0, 0, 0);
    b.Node(2, 0, 0, 3);
    b.Node(3, 4, 0, 3);
    b.Node(4, 4, 0, 0);
    b.Material(1, 200e6, 78.5);
    pqSect& s = b.Section(1, 1e4, 8e7, 2e7, 1e6);
    s.Ax = 5e3;
    s.Ay = 5e3;
    b.Beam(1, 1, 2);
    b.Beam(2, 2, 3);
    b.Beam(3, 3, 4);
    b.Support(1);
    b.Support(4);
    b.NodalLoad("Wind", 2, DIR_X, 10);
    b.Combination("W", {{"Wind", 1.0}});
}

// An area load, which the run must convert to line loads first.
inline void AddAreaLoad(CMainDoc& d)
{
    pqAreaload a;
    a.Id = 1;
    d.CaseLoads[0].AreaLoads.push_back(a);
}

inline std::vector<CString> MessageBoxTexts(const HeadlessDialogHost& host)
{
    std::vector<CString> texts;
    for (const auto& r : host.Records())
        if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
            texts.push_back(r.name);
    return texts;
}
