#include "app/CommandEdit.h"

void CzelCommandEdit::CaretToEnd()
{
    const int length = GetWindowTextLength();
    SetSel(length, length);
}

bool CzelCommandEdit::HasTypedText() const
{
    return GetWindowText().GetLength() > Prompt.GetLength();
}

void CzelCommandEdit::ShowPrompt(const CString& prompt)
{
    Prompt = prompt;
    SetWindowText(prompt);
    CaretToEnd();
}

BOOL CzelCommandEdit::PreTranslateMessage(MSG* msg)
{
    CaretToEnd();
    const bool backspace =
        (msg->message == WM_KEYDOWN && msg->wParam == VK_BACK) || (msg->message == WM_CHAR && msg->wParam == '\b');
    if (backspace && !HasTypedText())
        return TRUE;
    return CEdit::PreTranslateMessage(msg);
}

void CzelCommandEdit::OnSetFocus(CWnd*)
{
    CaretToEnd();
}

void CzelCommandEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (ch == '\b' && !HasTypedText())
        return;
    CEdit::OnChar(ch, repeat, flags);
}

void CzelCommandEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    CEdit::OnKeyDown(ch, repeat, flags);
}
