#pragma once
// The command line: a one-line edit whose text always begins with a prompt, typed after and
// edited only at its end.

#include "framework/core/Controls.h"

class CzelCommandEdit : public CEdit {
public:
    CString Prompt = "Command: ";

    // The caret goes back to the end; a Backspace that would eat into the prompt is consumed.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;

    // Shows the prompt alone.
    void ShowPrompt(const CString& prompt);

private:
    void CaretToEnd();
    bool HasTypedText() const;
};
