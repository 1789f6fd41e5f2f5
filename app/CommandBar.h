#pragma once
// The docking "Command Window": the history list of the attached model over the command line.
// It shows the command state of one model document at a time and owns the keyword map.

#include "app/CommandEdit.h"
#include "document/ICommandBar.h"
#include "framework/core/FrameWnd.h"

class CView;

inline constexpr UINT IDC_COMMAND_EDIT = 1000;
inline constexpr UINT IDC_COMMAND_HISTORY = 1008;

class CzelResizableDlgBar : public CDockPane, public ICommandBar {
public:
    // Builds the keyword map and lets go of a model document as it closes.
    CzelResizableDlgBar();
    ~CzelResizableDlgBar() override;

    // The pane at the bottom of the frame with its two controls and the user's aliases;
    // hidden when the preference "CommandBarVisible" is 0.
    BOOL Create(CMDIFrameWnd* frame);

    CzelCommandEdit CommandEdit;
    CListBox HistoryList;
    CommandKeywordMap CommandMap;
    CMainDoc* AttachedDocument = nullptr;

    void BuildCommandMap();
    bool LoadCommandAliases();

    // ICommandBar
    void AddHistoryLine(const CString& line) override;
    CString GetCommandText() const override;
    CString GetPrompt() const override { return CommandEdit.Prompt; }
    void AttachDocument(CMainDoc* document) override;
    CMainDoc* GetAttachedDocument() override;
    void SetPrompt(const CString& prompt) override;
    int FindCommand(CommandRecord& out, const CString& text) const override;
    const CommandKeywordMap& GetKeywordMap() const override { return CommandMap; }
    bool IsBarVisible() const override { return IsVisible() != FALSE; }
    CWnd* GetCommandEdit() override { return &CommandEdit; }
    bool ClearHistoryList() override
    {
        if (!HasHistoryList())
            return false;
        HistoryList.ResetContent();
        return true;
    }

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;

    // The closing service's call: the bar lets go of the document and chooses another.
    void OnDocumentClosing(CMainDoc& document);

private:
    CView* ActiveView() const;
    bool HasHistoryList() const { return HistoryList.GetPeer() != nullptr; }
    void ScrollHistoryToEnd();
    BOOL OnCommandLineKey(UINT key, CView* view);
    // Enter in a window that is not a model's (a report): the line runs when it names a command
    // of the program or its frame, and is refused with a word otherwise; either way it is taken.
    void RunLineBesideModels(CWnd* frame);
    CMainDoc* m_closing = nullptr;
};
