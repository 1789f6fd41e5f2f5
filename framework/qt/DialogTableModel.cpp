/*
 * Lays unsaved cell texts over a record table for Qt views and writes them back on request. A
 * shown row is turned into a key, the key and column are looked up in Edits, and the table's own
 * getter answers when nothing is found there. View edits pass through setData and SetCellText,
 * which normalises choices and checks before StoreEdit keeps them. Validate should run before
 * Commit, since Commit writes without checking, and CellsBeforeCommit has to be taken before it
 * too. Edits stay in place until Reload. The delegate supplies the cell editors and exchanges
 * choices with the model as index text.
 */
#include "framework/qt/DialogTableModel.h"

#include <QBrush>
#include <QColor>

#include "framework/qt/QtStrings.h"

#include <QComboBox>

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace fwqt {

using Kind = DialogField::Kind;

namespace {

// Text of a cell that has no source row or no getter. Without a blank hook, non-text columns start
// at "0", which reads as the number zero, the first choice or an unticked check.
QString BlankText(const DialogTable::Column& column)
{
    if (column.blank)
        return ToQString(column.blank());
    return column.kind == Kind::Text ? QString() : QStringLiteral("0");
}

bool IsNumber(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Real;
}

}  // namespace

// Parses the text by the column's kind and throws the value away; only success matters. A choice
// must be a number within the list, so with three choices "2" fits and "3" does not. Kinds without
// a case here accept any text. The reason is written only on failure and only when error is given.
bool CellTextFits(const DialogTable::Column& column, const CString& text, CString* error)
{
    int i = 0;
    double d = 0;
    bool b = false;
    bool fits = true;
    switch (column.kind) {
    case Kind::Integer:
        fits = DialogParseInt(text, i);
        break;
    case Kind::Real:
        fits = DialogParseReal(text, d);
        break;
    case Kind::Check:
        fits = DialogParseCheck(text, b);
        break;
    case Kind::Choice:
        fits = DialogParseInt(text, i) && i >= 0 && static_cast<std::size_t>(i) < column.choices.size();
        break;
    default:
        break;
    }
    if (!fits && error)
        *error = "\"" + text + "\" does not fit";
    return fits;
}

CDialogTableModel::CDialogTableModel(const DialogTable& table, bool readOnly, QObject* parent)
    : QAbstractTableModel(parent), Table(table), ReadOnly(readOnly)
{
    Reload();
}

// SourceRows is a snapshot of the table's row count, so rows added to or removed from the table
// elsewhere show up only after another Reload. New rows take keys from SourceRows upwards, which
// is how key < SourceRows tells table rows from added ones. With a filter, Order holds the table
// rows that pass it and its size is the shown count.
void CDialogTableModel::Reload()
{
    beginResetModel();
    Edits.clear();
    RowsChanged = false;
    SourceRows = Table.rowCount ? Table.rowCount() : 0;
    NextKey = SourceRows;
    Order.clear();
    if (Table.rowFilter)
        Order = Table.ShownRows();
    Rows = static_cast<int>(Table.rowFilter ? Order.size() : SourceRows);
    endResetModel();
}

int CDialogTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Rows;
}

int CDialogTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Table.columns.size());
}

// While Order is empty the shown row is its own key. The caller checks the range of row first, as
// the lookup in Order does not.
CDialogTableModel::Key CDialogTableModel::KeyOf(int row) const
{
    return Order.empty() ? static_cast<Key>(row) : Order[static_cast<std::size_t>(row)];
}

// Packs key and column into one number. With 4 columns, key 3 and column 2 give 3 * 4 + 2 = 14,
// and readers of Edits get them back as 14 / 4 = 3 and 14 % 4 = 2. The column must be below the
// column count or it would land on the next key.
std::uint64_t CDialogTableModel::EditKey(Key key, int column) const
{
    return static_cast<std::uint64_t>(key) * Table.columns.size() + static_cast<std::uint64_t>(column);
}

// The pointer leads into Edits, so it is to be used before that cell's edit is erased or the map
// is cleared.
const QString* CDialogTableModel::Edit(Key key, int column) const
{
    const auto it = Edits.find(EditKey(key, column));
    return it == Edits.end() ? nullptr : &it->second;
}

// Ignores edits. Keys of added rows are past SourceRows and must not reach the getter, so they
// give the blank text.
QString CDialogTableModel::SourceText(Key key, int column) const
{
    const auto& c = Table.columns[static_cast<std::size_t>(column)];
    if (key < SourceRows && c.get)
        return ToQString(c.get(key));
    return BlankText(c);
}

QString CDialogTableModel::CellText(int row, int column) const
{
    if (row < 0 || row >= Rows || column < 0 || column >= columnCount())
        return QString();
    const Key key = KeyOf(row);
    const QString* edit = Edit(key, column);
    return edit ? *edit : SourceText(key, column);
}

// An added row has no source text to compare with, so its cells stay in Edits even when set back
// to blank; Commit depends on them being there.
void CDialogTableModel::StoreEdit(Key key, int column, const QString& text)
{
    // Typing back what the table holds leaves nothing to write.
    if (key < SourceRows && text == SourceText(key, column))
        Edits.erase(EditKey(key, column));
    else
        Edits[EditKey(key, column)] = text;
}

// Choices are stored as their index and checks as "1" or "0", and input that is neither is refused
// at once. Numbers and texts are stored as typed, so "abc" in an integer column stays visible
// until Validate reports it. Read-only columns are not refused here, which lets the new-row hook
// fill them.
bool CDialogTableModel::SetCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= Rows || column < 0 || column >= columnCount())
        return false;
    const auto& c = Table.columns[static_cast<std::size_t>(column)];
    QString stored = text;
    if (c.kind == Kind::Choice) {
        bool isNumber = false;
        int index = text.toInt(&isNumber);
        // A number is taken as an index before labels are tried. Otherwise labels are compared
        // without regard to case, and of equal labels the last one wins.
        if (!isNumber) {
            index = -1;
            for (std::size_t i = 0; i < c.choices.size(); ++i) {
                if (ToQString(c.choices[i]).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                    index = static_cast<int>(i);
            }
        }
        if (index < 0 || static_cast<std::size_t>(index) >= c.choices.size())
            return false;
        stored = QString::number(index);
    } else if (c.kind == Kind::Check) {
        bool on = false;
        if (!DialogParseCheck(ToCString(text), on))
            return false;
        stored = on ? QStringLiteral("1") : QStringLiteral("0");
    }
    StoreEdit(KeyOf(row), column, stored);
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
    return true;
}

QVariant CDialogTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Rows)
        return {};
    const auto& c = Table.columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole: {
        // A check cell shows its tick box through CheckStateRole, so it gives no text that would
        // appear beside the box.
        if (c.kind == Kind::Check)
            return {};
        const QString text = CellText(index.row(), index.column());
        if (c.kind == Kind::Choice) {
            int i = -1;
            // An index that does not parse or is out of range falls through and is shown as the
            // raw text.
            if (DialogParseInt(ToCString(text), i) && i >= 0 && static_cast<std::size_t>(i) < c.choices.size())
                return ToQString(c.choices[static_cast<std::size_t>(i)]);
        }
        return text;
    }
    case Qt::EditRole:
        return CellText(index.row(), index.column());
    case Qt::CheckStateRole: {
        if (c.kind != Kind::Check)
            return {};
        bool on = false;
        DialogParseCheck(ToCString(CellText(index.row(), index.column())), on);
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        return IsNumber(c.kind) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ForegroundRole: {
        const Key key = KeyOf(index.row());
        // The colour hook knows table rows only, so added rows keep the view's default colour.
        if (!c.foreground || key >= SourceRows)
            return {};
        const int64_t rgb = c.foreground(key);
        // A negative value means no colour of its own. Otherwise red is the lowest byte, then
        // green, then blue: 0xFF8000 gives red 0, green 128, blue 255.
        if (rgb < 0)
            return {};
        return QBrush(QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
    }
    default:
        return {};
    }
}

bool CDialogTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Read-only tables and columns are enforced here through flags, before anything is stored.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (role == Qt::CheckStateRole)
        return SetCellText(index.row(), index.column(),
                           value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    if (role == Qt::EditRole)
        return SetCellText(index.row(), index.column(), value.toString());
    return false;
}

Qt::ItemFlags CDialogTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const auto& c = Table.columns[static_cast<std::size_t>(index.column())];
    if (ReadOnly || c.readOnly)
        return f;
    // Check cells are only checkable, not editable, so a view toggles them in place and opens no
    // text editor.
    return f | (c.kind == Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant CDialogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    const auto& c = Table.columns[static_cast<std::size_t>(section)];
    // A column without a label is headed by its name.
    return ToQString(c.label.IsEmpty() ? CString(c.name) : c.label);
}

bool CDialogTableModel::CanChangeRows() const
{
    return !ReadOnly && Table.CanResize();
}

// Writes out the implied order 0, 1, 2... so that single rows can be taken out of it. This fits as
// long as nothing has been deleted: 3 table rows and 2 added ones have the keys 0 to 4.
void CDialogTableModel::MaterialiseOrder()
{
    if (!Order.empty() || Rows == 0)
        return;
    Order.resize(static_cast<std::size_t>(Rows));
    std::iota(Order.begin(), Order.end(), Key{0});
}

// Each cell of a new row gets a blank edit, so Validate checks it and Commit writes it even if the
// user leaves it alone.
bool CDialogTableModel::AppendRows(int count)
{
    if (!CanChangeRows() || count <= 0)
        return false;
    const int first = Rows;
    beginInsertRows({}, first, first + count - 1);
    for (int r = first; r < first + count; ++r) {
        // Keys are not reused after a deletion. With 5 table rows, two added rows get 5 and 6; if
        // 5 is deleted, the next added row gets 7 and cannot inherit edits.
        const Key key = NextKey++;
        if (!Order.empty())
            Order.push_back(key);
        for (int c = 0; c < columnCount(); ++c)
            Edits[EditKey(key, c)] = BlankText(Table.columns[static_cast<std::size_t>(c)]);
        ++Rows;
    }
    RowsChanged = true;
    endInsertRows();
    // The hook runs after endInsertRows because it writes through SetCell, which needs the rows to
    // be within Rows and emits dataChanged for them.
    if (Table.newRow) {
        for (int r = first; r < first + count; ++r)
            Table.newRow(*this, static_cast<std::size_t>(r));
    }
    return true;
}

// Accepts row numbers in any order, with duplicates and out-of-range values dropped first. False
// means that nothing was deleted.
bool CDialogTableModel::DeleteRows(std::vector<int> rows)
{
    if (!CanChangeRows())
        return false;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < 0 || r >= Rows; });
    if (rows.empty())
        return false;
    MaterialiseOrder();
    // From the end, in runs, so that each run is one removal.
    std::size_t i = rows.size();
    // Removing the higher rows first leaves the lower row numbers valid. For rows 1, 2 and 5, the
    // first pass removes 5 to 5 and the second 1 to 2. The model's state changes between the begin
    // and end calls, as Qt requires.
    while (i > 0) {
        std::size_t start = i - 1;
        while (start > 0 && rows[start - 1] == rows[start] - 1)
            --start;
        const int first = rows[start];
        const int last = rows[i - 1];
        beginRemoveRows({}, first, last);
        for (int r = first; r <= last; ++r) {
            const Key key = Order[static_cast<std::size_t>(r)];
            // Edits of a deleted row must go with it, or Validate could refuse a text in a row
            // that is no longer shown.
            for (int c = 0; c < columnCount(); ++c)
                Edits.erase(EditKey(key, c));
        }
        Order.erase(Order.begin() + first, Order.begin() + last + 1);
        Rows -= last - first + 1;
        endRemoveRows();
        i = start;
    }
    RowsChanged = true;
    return true;
}

// Shrinking cuts from the end: from 5 rows to 3, rows 3 and 4 are deleted. Asking for the present
// count succeeds even where rows cannot be changed.
bool CDialogTableModel::SetRowCountTo(int rows)
{
    if (rows < 0)
        return false;
    if (rows == Rows)
        return true;
    if (rows > Rows)
        return AppendRows(rows - Rows);
    std::vector<int> gone(static_cast<std::size_t>(Rows - rows));
    std::iota(gone.begin(), gone.end(), rows);
    return DeleteRows(std::move(gone));
}

// Looks at edited cells only; what the table already holds is not checked. Edits has no order, so
// the whole map is scanned and the bad cell with the lowest shown row, then the lowest column, is
// kept. The out parameters may be null and are set only on failure.
bool CDialogTableModel::Validate(int* row, int* column, QString* reason) const
{
    bool found = false;
    Key badKey = 0;
    int badColumn = 0;
    long badRow = -1;
    CString why;
    const std::size_t columns = Table.columns.size();
    for (const auto& [editKey, text] : Edits) {
        const Key key = static_cast<Key>(editKey / columns);
        const int c = static_cast<int>(editKey % columns);
        CString reasonHere;
        if (CellTextFits(Table.columns[static_cast<std::size_t>(c)], ToCString(text), &reasonHere))
            continue;
        long shown = static_cast<long>(key);
        // Under a filter or after a deletion the key is not the shown row, and the caller needs
        // the shown one to point at the cell.
        if (!Order.empty())
            shown = static_cast<long>(std::find(Order.begin(), Order.end(), key) - Order.begin());
        if (!found || shown < badRow || (shown == badRow && c < badColumn)) {
            found = true;
            badKey = key;
            badRow = shown;
            badColumn = c;
            why = reasonHere;
        }
    }
    (void)badKey;
    if (!found)
        return true;
    if (row)
        *row = static_cast<int>(badRow);
    if (column)
        *column = badColumn;
    if (reason)
        *reason = ToQString(why);
    return false;
}

void CDialogTableModel::Commit()
{
    if (!IsEdited())
        return;
    const std::size_t columns = Table.columns.size();
    // With no row added or deleted, each key is a table row, so the edit goes straight there.
    // Under a filter, shown row 0 may have key 7 and is written to table row 7.
    if (!RowsChanged) {
        for (const auto& [editKey, text] : Edits) {
            const auto& c = Table.columns[editKey % columns];
            if (c.set)
                c.set(static_cast<std::size_t>(editKey / columns), ToCString(text), nullptr);
        }
        return;
    }
    // Rows were added or deleted: first the rows are put in their new order, then the edited
    // cells written where their rows now stand.
    constexpr std::size_t New = static_cast<std::size_t>(-1);
    // For each final row, the table row it comes from, or New. Three table rows with the middle
    // one deleted and one added give 0, 2, New.
    std::vector<std::size_t> order(static_cast<std::size_t>(Rows));
    for (int r = 0; r < Rows; ++r) {
        const Key key = KeyOf(r);
        order[static_cast<std::size_t>(r)] = key < SourceRows ? key : New;
    }
    if (Table.reorder) {
        Table.reorder(order);
    } else {
        // Without a reorder hook, the surviving rows are copied out before the resize, because
        // writing them to their new places would otherwise overwrite rows still to be read.
        std::vector<std::vector<CString>> kept(order.size());
        for (std::size_t r = 0; r < order.size(); ++r) {
            if (order[r] == New)
                continue;
            for (const auto& c : Table.columns)
                kept[r].push_back(c.get ? c.get(order[r]) : CString());
        }
        Table.resize(order.size());
        for (std::size_t r = 0; r < order.size(); ++r) {
            for (std::size_t c = 0; c < kept[r].size(); ++c) {
                if (Table.columns[c].set)
                    Table.columns[c].set(r, kept[r][c], nullptr);
            }
        }
    }
    std::unordered_set<Key> edited;
    for (const auto& entry : Edits)
        edited.insert(static_cast<Key>(entry.first / columns));
    // Only edited rows are entered, which keeps the map small in a long table and spares a search
    // through Order for each cell.
    std::unordered_map<Key, std::size_t> position;
    for (int r = 0; r < Rows; ++r) {
        const Key key = KeyOf(r);
        if (edited.count(key))
            position[key] = static_cast<std::size_t>(r);
    }
    for (const auto& [editKey, text] : Edits) {
        const auto at = position.find(static_cast<Key>(editKey / columns));
        const auto& c = Table.columns[editKey % columns];
        if (at != position.end() && c.set)
            c.set(at->second, ToCString(text), nullptr);
    }
}

// Reads the source texts, not the edits, so it gives the old values only while Commit has not yet
// run.
std::vector<CDialogTableModel::KeptCell> CDialogTableModel::CellsBeforeCommit() const
{
    std::vector<KeptCell> cells;
    const std::size_t columns = Table.columns.size();
    for (const auto& entry : Edits) {
        const Key key = static_cast<Key>(entry.first / columns);
        const int c = static_cast<int>(entry.first % columns);
        cells.push_back({key, c, ToCString(SourceText(key, c))});
    }
    return cells;
}

std::size_t CDialogTableModel::RowCount() const
{
    return static_cast<std::size_t>(Rows);
}

CString CDialogTableModel::Cell(std::size_t row, const std::string& column) const
{
    return ToCString(CellText(static_cast<int>(row), Table.ColumnIndex(column)));
}

// The way the new-row hook writes cells: its texts meet the same choice and check rules as typed
// ones and are kept as edits, not written to the table.
bool CDialogTableModel::SetCell(std::size_t row, const std::string& column, const CString& text)
{
    return SetCellText(static_cast<int>(row), Table.ColumnIndex(column), ToQString(text));
}

// ---------------------------------------------------------------------------------------------

CDialogTableDelegate::CDialogTableDelegate(const DialogTable& table, QObject* parent)
    : QStyledItemDelegate(parent), Table(table)
{
}

QWidget* CDialogTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    const auto& c = Table.columns[static_cast<std::size_t>(index.column())];
    if (c.kind != Kind::Choice)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // Entries are added in the order of the choices, so the combo's position equals the stored
    // index.
    auto* combo = new QComboBox(parent);
    for (const CString& choice : c.choices)
        combo->addItem(ToQString(choice));
    return combo;
}

void CDialogTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // EditRole carries the index as text, so "2" selects the third entry; DisplayRole would
        // give the label.
        combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void CDialogTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Sends the index back as text. A combo with nothing selected sends "-1", which
        // SetCellText refuses, so the cell keeps its value.
        model->setData(index, QString::number(combo->currentIndex()), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace fwqt
