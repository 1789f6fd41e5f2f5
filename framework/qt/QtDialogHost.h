#pragma once
// The dialog host of the GUI: generic forms for dialogs, Qt file choosers for file dialogs,
// and message boxes with the buttons and icon of their type.

#include "framework/core/DialogHost.h"

#include <QString>

#include <functional>

class QWidget;
class CFileDialog;
class QMessageBox;

namespace fwqt {

class CQtDialogForm;

class CQtDialogHost : public DialogHost {
public:
    CQtDialogHost() = default;

    int RunModal(CDialog& dialog) override;
    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    void Beep(UINT type) override;
    std::unique_ptr<IWindowPeer> CreateModeless(CDialog& dialog) override;

    // Called with each modal window just before it runs (forms, file choosers, boxes), so that
    // tests can drive it from a timer; never needed by the program.
    void SetBeforeModal(std::function<void(QWidget&)> hook) { BeforeModal = std::move(hook); }

private:
    int RunFileDialog(CFileDialog& dialog);
    QWidget* Parent() const;
    std::function<void(QWidget&)> BeforeModal;
};

// A Qt file-dialog filter from the framework's form ("Text (*.a)|*.a|All (*.*)|*.*||").
QString ToQtFileFilter(const CString& filter);
// The Qt message box for a message-box type, not yet shown (tests look at its buttons).
QMessageBox* MakeMessageBox(const CString& text, const CString& caption, UINT type, QWidget* parent);
// The framework's button id of a Qt message-box button.
int MessageBoxResult(QMessageBox& box);

}  // namespace fwqt
