#pragma once
// The view of a report window: the framework's HTML view on the report document's file, with
// the browser's commands (copy, select all, save, print, page setup, back and forward) and the
// window commands the model view has too.

#include <memory>

#include "framework/core/View.h"

class CReportView : public CHtmlView {
public:
    static std::unique_ptr<CView> CreateObject() { return std::make_unique<CReportView>(); }
    // Shows the document's file; the browser keeps its own history from there.
    void OnInitialUpdate() override;
    const CommandMap& GetCommandMap() const override;

    void OnEditCopy() { ExecWB(IHtmlViewPeer::Command::Copy); }
    void OnEditSelectAll() { ExecWB(IHtmlViewPeer::Command::SelectAll); }
    void OnFileSave() { ExecWB(IHtmlViewPeer::Command::Save); }
    void OnFileSaveAs() { ExecWB(IHtmlViewPeer::Command::SaveAs); }
    void OnFilePrint() { ExecWB(IHtmlViewPeer::Command::Print); }
    void OnFilePrintPreview() { ExecWB(IHtmlViewPeer::Command::PrintPreview); }
    void OnFilePageSetup() { ExecWB(IHtmlViewPeer::Command::PageSetup); }
    void OnGoBack() { GoBack(); }
    void OnGoForward() { GoForward(); }
    void OnWindowClose();
    void OnWindowCloseAll();
};
