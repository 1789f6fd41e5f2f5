#pragma once
// The generic dialog form: one window built from a dialog's field description (numbers, texts,
// checks, choices, record tables, live lists, progress) with OK and Cancel (and Apply when
// modeless, or the dialog's own closing buttons such as Run), a Close button, or none. Edits stay in the editors until OK or Apply; a value
// that does not fit is shown in the form and no member changes. Record tables are views over
// the dialog's rows that keep their edits aside until then.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Dialog.h"

class QLabel;
class QTableView;
class QListView;
class QDialogButtonBox;
class QVBoxLayout;

namespace fwqt {

class CDialogTableModel;

class CQtDialogForm : public QDialog {
    Q_OBJECT
public:
    CQtDialogForm(CDialog& dialog, QWidget* parent = nullptr, bool modeless = false);
    ~CQtDialogForm() override;

    // Reloads every editor from the dialog's members.
    void LoadFromMembers();
    // Reloads the fields that are shown only (progress, read-only values) from the members.
    void RefreshShownFields();
    // Checks every editor, then writes the members. On a value that does not fit: false, the
    // reason in *error and no member changed.
    bool StoreToMembers(QString* error = nullptr);

    // The editor of a field, by the member's name (null when there is none). Editors are also
    // found by object name, which is the member's name.
    QWidget* FieldEditor(const std::string& name) const;
    QTableView* TableEditor(const std::string& name) const;
    CDialogTableModel* TableModel(const std::string& name) const;
    QListView* ListEditor(const std::string& name) const;
    // Puts text into a field's editor as a user would (checks: "1"/"0"; choices: the index or
    // the choice's text). False when the field is unknown or the text is not a choice.
    bool SetFieldText(const std::string& name, const QString& text);
    QString FieldText(const std::string& name) const;
    // Table cells, by shown row and column name; rows are added when the table may grow.
    bool SetCellText(const std::string& table, int row, const std::string& column, const QString& text);
    QString CellText(const std::string& table, int row, const std::string& column) const;
    bool SetRowCount(const std::string& table, int rows);

    // The message shown under the fields after a refused OK or Apply; empty otherwise.
    QString ErrorText() const;

    // OK as the button does it: members written, the dialog's acceptance asked; when it
    // refuses, the members are put back and the form stays with the edits.
    void accept() override;
    void reject() override;
    // A result button of the form as a click does it: as OK, then the dialog ends with `result`.
    void AcceptWith(int result);
    // Apply: members written, then the dialog's OnApply.
    bool Apply();

    // The layout's size, widened where the title would not fit the title bar (a window
    // manager cuts it to "General... rmation").
    QSize sizeHint() const override;

private:
    // The dialog's OnAccept, with the form not painted while it runs.
    bool AcceptedByDialog(CString* reason);

    struct Editor;
    struct Snapshot;

    void Build();
    QWidget* MakeEditor(const DialogField& field, QVBoxLayout* outer);
    void LoadField(const Editor& editor);
    void ConnectOnChange(const Editor& editor);
    void AddCopyAction(QVBoxLayout* outer, QTableView* view, const DialogTable& table);
    QString EditorText(const Editor& editor) const;
    void ShowError(const QString& text, QWidget* focus);
    std::vector<Snapshot> TakeSnapshot() const;
    void RestoreSnapshot(const std::vector<Snapshot>& saved);
    const Editor* Find(const std::string& name) const;

    CDialog& Dialog;
    DialogForm Form;
    bool Modeless;
    std::vector<Editor> Editors;
    std::vector<Snapshot> Written;  // the members as they were before the last write
    QLabel* ErrorLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};

}  // namespace fwqt
