#pragma once
// What documents, views and commands use of the command bar, which the main frame owns. The bar
// is reached through the main window; without one (batch runs, tests) FindCommandBar gives null.
#include "document/CommandMap.h"

class CWnd;

class CMainDoc;

class ICommandBar {
public:
    virtual ~ICommandBar() = default;
    // Appends the line to the attached document's History and to the history list.
    virtual void AddHistoryLine(const CString& line) = 0;
    // The whole text of the command line, prompt included.
    virtual CString GetCommandText() const = 0;
    // The prompt at the start of the command line; the typed input follows it.
    virtual CString GetPrompt() const = 0;
    // Shows that document's prompt and history; null shows nothing.
    virtual void AttachDocument(CMainDoc* document) = 0;
    // The attached document, chosen again when it has closed; never a closing document.
    virtual CMainDoc* GetAttachedDocument() = 0;
    // Replaces the command line by the prompt (anything typed is discarded), and the attached
    // document's prompt; "Command: " also empties its picked nodes.
    virtual void SetPrompt(const CString& prompt) = 0;
    virtual int FindCommand(CommandRecord& out, const CString& text) const = 0;
    virtual const CommandKeywordMap& GetKeywordMap() const = 0;
    virtual bool IsBarVisible() const = 0;
    // The command-line edit, which takes what is typed in a model view (null: none).
    virtual CWnd* GetCommandEdit() { return nullptr; }
    // Empties the history list box; false when the bar has none (nothing changes then).
    virtual bool ClearHistoryList() { return false; }
};

// A main window that holds the command bar.
class ICommandBarOwner {
public:
    virtual ~ICommandBarOwner() = default;
    virtual ICommandBar* GetCommandBar() = 0;
};

// The command bar of the current thread's main window, or null.
ICommandBar* FindCommandBar();
