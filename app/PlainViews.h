#pragma once
// The views of the two document templates: the model view and, until the report view of its
// own takes its place, an HTML report window, each with the window commands the menus offer there.

#include "framework/core/View.h"
#include "view/MainView.h"

// The model view with the window commands, which close frames through the application.
class CModelWindowView : public CMainView {
public:
    const CommandMap& GetCommandMap() const override;
    // Window > Close: the child frame closes as from its close box (with the save prompt).
    void OnWindowClose();
    // Window > Close All: every model is offered for saving and closed.
    void OnWindowCloseAll();
};

class CPlainReportView : public CHtmlView {
public:
    // Shows the report file the document was opened on.
    void OnInitialUpdate() override;
    const CommandMap& GetCommandMap() const override;
    void OnWindowClose();
    void OnWindowCloseAll();
    void OnEditCopy() { ExecWB(IHtmlViewPeer::Command::Copy); }
    void OnEditSelectAll() { ExecWB(IHtmlViewPeer::Command::SelectAll); }
    void OnFileSave() { ExecWB(IHtmlViewPeer::Command::Save); }
    void OnFileSaveAs() { ExecWB(IHtmlViewPeer::Command::SaveAs); }
    void OnFilePrint() { ExecWB(IHtmlViewPeer::Command::Print); }
    void OnFilePrintPreview() { ExecWB(IHtmlViewPeer::Command::PrintPreview); }
    void OnFilePageSetup() { ExecWB(IHtmlViewPeer::Command::PageSetup); }
    void OnGoBack() { GoBack(); }
    void OnGoForward() { GoForward(); }
};
