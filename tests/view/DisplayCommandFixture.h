#pragma once
// A model view that records the list families it is asked to rebuild and the hints it hears,
// in a fixture whose dialog host also keeps what each dialog showed and can press Apply
// before a scripted close.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/CommandTable.h"
#include "framework/core/Dialog.h"
#include "framework/core/WndInput.h"
#include "tests/view/ViewFixture.h"

namespace viewtest {

class MaskView : public LoggingView {
public:
    std::vector<int> Masks;
    std::vector<LPARAM> Hints;

    void BuildDisplayLists(int mask) override
    {
        Masks.push_back(mask);
        LoggingView::BuildDisplayLists(mask);
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override
    {
        Hints.push_back(hint);
        LoggingView::OnUpdate(sender, hint, hintObject);
    }
};

// The headless host, plus: the fields of every dialog shown as their texts when it opened,
// and Apply steps, each pressed (values set, OnApply called) before the dialog's scripted close.
class ShowingDialogHost : public HeadlessDialogHost {
public:
    struct ApplyStep {
        CString DialogClass;
        Values Fields;
        std::function<void()> Meanwhile;  // runs after the apply
    };
    std::vector<std::map<std::string, CString>> Shown;
    std::vector<ApplyStep> Applies;

    int RunModal(CDialog& dialog) override
    {
        DialogForm form;
        dialog.DescribeFields(form);
        std::map<std::string, CString> fields;
        for (const DialogField& f : form.Fields())
            if (f.kind != DialogField::Kind::Table)
                fields[f.name] = f.GetText();
        Shown.push_back(fields);
        while (!Applies.empty() && Applies.front().DialogClass == dialog.GetDialogClassName()) {
            const ApplyStep step = Applies.front();
            Applies.erase(Applies.begin());
            for (const auto& [name, text] : step.Fields) {
                const DialogField* f = form.Find(name);
                if (!f || !f->SetText(text))
                    throw DialogScriptError("apply: no field " + name);
            }
            dialog.OnApply();
            if (step.Meanwhile)
                step.Meanwhile();
        }
        return HeadlessDialogHost::RunModal(dialog);
    }
};

class DisplayCommandFixture : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        MaskModels = new CDocTemplate(
            129, "\nModel\nModel\nTrelvo Files (*.trv)\n.trv\nTrelvo.Doc\nTrelvo Model",
            [] { return std::make_unique<CMainDoc>(); }, [] { return std::make_unique<CMDIChildWnd>(); },
            [] { return std::make_unique<MaskView>(); });
        App.AddDocTemplate(MaskModels);
        Doc = dynamic_cast<CMainDoc*>(MaskModels->OpenDocumentFile(nullptr));
        ASSERT_NE(Doc, nullptr);
        View = dynamic_cast<MaskView*>(Doc->GetViews().at(0));
        ASSERT_NE(View, nullptr);
        Reset();
    }
    void TearDown() override
    {
        SetKeyStateDown(VK_CONTROL, false);
        ViewFixture::TearDown();
    }

    // Forgets the masks, hints, dialogs and boxes so far and clears the modified mark.
    void Reset()
    {
        View->Masks.clear();
        View->Hints.clear();
        Dialogs.ClearRecords();
        Dialogs.Shown.clear();
        Doc->SetModifiedFlag(FALSE);
    }
    void Command(UINT id) { View->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    // The command a keyword (or alias) names in the command table.
    static UINT CommandOf(const char* keyword)
    {
        for (const CommandRecord& r : CommandTable)
            if (r.Keyword == keyword)
                return r.CommandId;
        ADD_FAILURE() << "no command " << keyword;
        return 0;
    }
    int CheckOf(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(View);
        return ui.m_check;
    }
    bool Modified() const { return Doc->IsModified() != FALSE; }
    std::vector<HeadlessDialogHost::Record> Boxes() const
    {
        std::vector<HeadlessDialogHost::Record> boxes;
        for (const auto& r : Dialogs.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                boxes.push_back(r);
        return boxes;
    }

    ShowingDialogHost Dialogs;
    ScopedDialogHost DialogsScope {Dialogs};
    CDocTemplate* MaskModels = nullptr;
    CMainDoc* Doc = nullptr;
    MaskView* View = nullptr;
};

}  // namespace viewtest
