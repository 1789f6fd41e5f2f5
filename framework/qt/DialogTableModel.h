#pragma once
// A dialog's record table as a Qt item model. Cells are read from the dialog's table only when
// a view asks for them; edits, added and deleted rows are kept aside (only what was touched)
// until Commit writes them, so a table of hundreds of thousands of rows opens at once and
// costs memory in proportion to what was edited.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/core/Dialog.h"

namespace fwqt {

class CDialogTableModel : public QAbstractTableModel, private DialogTableRows {
    Q_OBJECT
public:
    CDialogTableModel(const DialogTable& table, bool readOnly, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Forgets the edits and shows the table's rows as they now are.
    void Reload();

    // Cells as text, as a user would type them (checks "1"/"0", choices the index or the text).
    QString CellText(int row, int column) const;
    bool SetCellText(int row, int column, const QString& text);

    // Rows may be added and deleted: the table can grow, shows all its rows and is editable.
    bool CanChangeRows() const;
    // New rows at the end, each filled by the table's new-row hook.
    bool AppendRows(int count);
    bool DeleteRows(std::vector<int> rows);
    bool SetRowCountTo(int rows);

    bool IsEdited() const { return !Edits.empty() || RowsChanged; }
    std::size_t EditedCells() const { return Edits.size(); }
    // The first edited cell that does not fit its column: false with its row and column.
    bool Validate(int* row, int* column, QString* reason) const;
    // Writes the rows and the edited cells into the dialog's table.
    void Commit();

    // What Commit overwrites when no row was added or deleted: the table's row, column and
    // text of each edited cell.
    struct KeptCell {
        std::size_t Row;
        int Column;
        CString Text;
    };
    bool RowsWereChanged() const { return RowsChanged; }
    std::vector<KeptCell> CellsBeforeCommit() const;

private:
    using Key = std::size_t;  // a row's identity: the table's row, or past them a new row

    Key KeyOf(int row) const;
    QString SourceText(Key key, int column) const;
    const QString* Edit(Key key, int column) const;
    void StoreEdit(Key key, int column, const QString& text);
    std::uint64_t EditKey(Key key, int column) const;
    void MaterialiseOrder();

    // DialogTableRows, for the new-row hook.
    std::size_t RowCount() const override;
    CString Cell(std::size_t row, const std::string& column) const override;
    bool SetCell(std::size_t row, const std::string& column, const CString& text) override;

    const DialogTable& Table;
    bool ReadOnly;
    std::size_t SourceRows = 0;
    Key NextKey = 0;
    int Rows = 0;
    bool RowsChanged = false;
    // Shown row to key; empty while row i is key i (no filter, nothing deleted).
    std::vector<Key> Order;
    std::unordered_map<std::uint64_t, QString> Edits;
};

// Editors of the table's cells: a choice list for choice columns, text for the rest (checks
// are toggled in place).
class CDialogTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CDialogTableDelegate(const DialogTable& table, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    const DialogTable& Table;
};

// A column's check of a text.
bool CellTextFits(const DialogTable::Column& column, const CString& text, CString* error);

}  // namespace fwqt
