#include "framework/qt/DialogFormWidget.h"

#include "framework/core/DialogDrawing.h"

#include "framework/qt/DialogTableModel.h"
#include "framework/qt/LiveListModel.h"
#include "framework/qt/PainterDC.h"
#include "framework/qt/QtStrings.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <type_traits>
#include <variant>

namespace fwqt {

using Kind = DialogField::Kind;

struct CQtDialogForm::Editor {
    const DialogField* Field = nullptr;
    QWidget* Widget = nullptr;
    CDialogTableModel* Table = nullptr;
};

struct CQtDialogForm::Snapshot {
    std::variant<std::monostate, int, double, float, CString, bool> Value;
    std::shared_ptr<void> Table;                  // a table's rows, by its own save
    std::vector<std::vector<CString>> Cells;      // or as text, when it has none
    std::vector<CDialogTableModel::KeptCell> Edited;  // only the cells edited, when no row changed
};

namespace {

// A field's own check of a text, run against a scratch copy so that no member changes.
bool ProbeFieldText(const DialogField& field, const CString& text, CString* error)
{
    DialogField probe = field;
    std::variant<std::monostate, int, double, float, CString, bool> scratch;
    std::visit(
        [&](auto target) {
            using P = decltype(target);
            if constexpr (!std::is_same_v<P, std::monostate>) {
                using T = std::remove_pointer_t<P>;
                scratch = T(*target);
                probe.target = &std::get<T>(scratch);
            }
        },
        field.target);
    return probe.SetText(text, error);
}

// A read-only text member with a picture bound to it (DialogDrawing.h).
bool IsDrawing(const DialogField& field, DialogDrawing* drawing = nullptr)
{
    const CString* const* member = std::get_if<CString*>(&field.target);
    return field.kind == Kind::Text && field.readOnly && member && FindDialogDrawing(*member, drawing);
}

bool IsShownOnly(const DialogField& field)
{
    return field.kind == Kind::List || field.kind == Kind::Progress || IsDrawing(field);
}

// Read-only values are shown as text that can be selected, not as a greyed editor.
bool ShownAsLabel(const DialogField& field)
{
    return field.readOnly && (field.kind == Kind::Integer || field.kind == Kind::Real || field.kind == Kind::Text) &&
           !IsDrawing(field);
}

// The picture of a drawing field: white, then the dialog's paint function.
class CDrawingWidget : public QWidget {
public:
    explicit CDrawingWidget(DialogDrawing drawing) : Drawing(std::move(drawing))
    {
        setMinimumSize(Drawing.width, Drawing.height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        fwqt::CQtPainterDC dc(painter, width(), height(), logicalDpiY(), false);
        if (Drawing.paint)
            Drawing.paint(dc, CRect {0, 0, width(), height()});
    }

private:
    DialogDrawing Drawing;
};

QString ColumnLabel(const DialogTable::Column& column)
{
    return ToQString(column.label.IsEmpty() ? CString(column.name) : column.label);
}

// Columns are as wide as their headings until the table has room to spare: a widened dialog
// widens them all in proportion, not only the last.
class ColumnSpreader : public QObject {
public:
    // Made once the columns have their heading widths.
    explicit ColumnSpreader(QTableView* view) : QObject(view), View(view)
    {
        for (int c = 0; c < view->horizontalHeader()->count(); ++c)
            Natural.push_back(view->horizontalHeader()->sectionSize(c));
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == View->viewport())
            Spread();
        return QObject::eventFilter(watched, event);
    }

private:
    void Spread()
    {
        QHeaderView* header = View->horizontalHeader();
        const int count = header->count();
        if (count == 0 || Natural.size() != static_cast<std::size_t>(count))
            return;
        int natural = 0;
        for (int w : Natural)
            natural += w;
        const int room = View->viewport()->width();
        const double factor = room > natural && natural > 0 ? static_cast<double>(room) / natural : 1.0;
        int used = 0;
        for (int c = 0; c < count - 1; ++c) {
            const int w = static_cast<int>(Natural[static_cast<std::size_t>(c)] * factor);
            header->resizeSection(c, w);
            used += w;
        }
        // The last takes the rest, as the header's own stretch would.
        header->resizeSection(count - 1, std::max(Natural.back(), room - used));
    }

    QTableView* View;
    std::vector<int> Natural;
};

// Each column as wide as its heading and the widest of its first rows, and the table wide
// enough to show them all where the screen has the room: results open readable, not elided.
void SizeColumnsToContents(QTableView* view, const DialogTable& table, CDialogTableModel* model)
{
    constexpr int SampledRows = 200;
    constexpr int Padding = 24;
    const QFontMetrics metrics = view->fontMetrics();
    const int rows = std::min(model->rowCount(), SampledRows);
    int total = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        int wanted = metrics.horizontalAdvance(ColumnLabel(table.columns[static_cast<std::size_t>(c)]));
        for (int r = 0; r < rows; ++r)
            wanted = std::max(wanted,
                              metrics.horizontalAdvance(model->data(model->index(r, c), Qt::DisplayRole).toString()));
        const int width = std::max(80, wanted + Padding);
        view->horizontalHeader()->resizeSection(c, width);
        total += width;
    }
    const QScreen* screen = view->screen();
    const int room = (screen ? screen->availableGeometry().width() : 1024) * 9 / 10 - 2 * Padding;
    // The row numbers, the frame and a vertical scroll bar beside the columns.
    const int beside = metrics.horizontalAdvance(QString::number(std::max(model->rowCount(), 1))) + Padding
                       + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * view->frameWidth();
    view->setMinimumSize(std::clamp(total + beside, 480, std::max(room, 480)), 240);
}

QTableView* MakeTableView(const DialogTable& table, CDialogTableModel* model)
{
    auto* view = new QTableView;
    view->setModel(model);
    view->setItemDelegate(new CDialogTableDelegate(table, view));
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Rows of one height: the view then never measures rows it does not show.
    QHeaderView* rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + 8);
    QHeaderView* columns = view->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    SizeColumnsToContents(view, table, model);
    new ColumnSpreader(view);
    if (table.alternateRows) {
        const uint32_t c = table.alternateBackground;
        QPalette palette = view->palette();
        palette.setColor(QPalette::AlternateBase, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        view->setPalette(palette);
        view->setAlternatingRowColors(true);
    }
    return view;
}

std::vector<int> SelectedRows(const QTableView& view)
{
    std::vector<int> rows;
    for (const QModelIndex& i : view.selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    if (rows.empty() && view.currentIndex().isValid())
        rows.push_back(view.currentIndex().row());
    return rows;
}

// The room a dialog has: the screen less its title bar and frame.
int ScreenRoom(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    const int height = screen ? screen->availableGeometry().height() : 768;
    return height - QFontMetrics(widget->font()).height() * 3;
}

// Many fields (the units of every quantity, the sections of a report) would push OK and Cancel
// off the screen: the fields then scroll and the tables give up height, the buttons stay in
// reach.
void FitTallFormToScreen(QDialog* dialog, QVBoxLayout* outer, QWidget* fields)
{
    constexpr int LeastFieldRoom = 160;
    constexpr int LeastTableHeight = 120;
    const int room = ScreenRoom(dialog);
    int wanted = outer->totalMinimumSize().height();
    if (wanted <= room)
        return;
    const QSize fieldsWanted = fields->sizeHint();
    const int fieldRoom =
        std::max(LeastFieldRoom, std::min(fieldsWanted.height(), room - (wanted - fields->minimumSizeHint().height())));
    if (fieldRoom < fieldsWanted.height()) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("FormFields"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        delete outer->replaceWidget(fields, scroll);
        scroll->setWidget(fields);
        scroll->setMinimumSize(fieldsWanted.width() + scroll->verticalScrollBar()->sizeHint().width(), fieldRoom);
        outer->invalidate();
        wanted = outer->totalMinimumSize().height();
    }
    if (wanted <= room)
        return;
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        const int spare = view->minimumHeight() - LeastTableHeight;
        if (spare <= 0)
            continue;
        const int cut = std::min(spare, wanted - room);
        view->setMinimumHeight(view->minimumHeight() - cut);
        wanted -= cut;
        if (wanted <= room)
            break;
    }
}

}  // namespace

CQtDialogForm::CQtDialogForm(CDialog& dialog, QWidget* parent, bool modeless)
    : QDialog(parent), Dialog(dialog), Modeless(modeless)
{
    // A class name means nothing to a user: a dialog that does not name itself carries the
    // program's name.
    const CString title = dialog.GetDialogTitle();
    setWindowTitle(title.IsEmpty() ? QApplication::applicationDisplayName() : ToQString(title));
    setObjectName(ToQString(dialog.GetDialogClassName()));
    setModal(!modeless);
    dialog.DescribeFields(Form);
    Build();
    LoadFromMembers();
}

CQtDialogForm::~CQtDialogForm() = default;

QSize CQtDialogForm::sizeHint() const
{
    // Title bars draw their text bold beside an icon and three buttons.
    constexpr int TitleBarButtons = 160;
    QFont bold = font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(windowTitle()) * 5 / 4 + TitleBarButtons;
    const QScreen* shown = screen();
    const int room = shown ? shown->availableGeometry().width() * 9 / 10 : 1024;
    QSize hint = QDialog::sizeHint();
    hint.setWidth(std::max(hint.width(), std::min(title, room)));
    return hint;
}

QWidget* CQtDialogForm::MakeEditor(const DialogField& field, QVBoxLayout* outer)
{
    const QString label = ToQString(field.label);
    DialogDrawing drawing;
    if (IsDrawing(field, &drawing)) {
        if (!label.isEmpty())
            outer->addWidget(new QLabel(label));
        return new CDrawingWidget(std::move(drawing));
    }
    if (ShownAsLabel(field)) {
        auto* text = new QLabel;
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return text;
    }
    switch (field.kind) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Text:
        return new QLineEdit;
    case Kind::Check:
        return new QCheckBox(label);
    case Kind::Choice: {
        auto* combo = new QComboBox;
        for (const CString& choice : field.choices)
            combo->addItem(ToQString(choice));
        return combo;
    }
    case Kind::Progress: {
        auto* bar = new QProgressBar;
        bar->setRange(static_cast<int>(field.minimum), static_cast<int>(field.maximum));
        bar->setMinimumWidth(320);
        return bar;
    }
    case Kind::List: {
        auto* view = new QListView;
        auto* model = new CLiveListModel(*field.list, view);
        view->setModel(model);
        view->setUniformItemSizes(true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setMinimumSize(560, 320);
        // New lines are followed while the last one is in sight; a reader who scrolled up
        // keeps his place.
        auto atEnd = std::make_shared<bool>(true);
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, view, [view, atEnd] {
            const QScrollBar* bar = view->verticalScrollBar();
            *atEnd = bar->value() >= bar->maximum();
        });
        connect(model, &QAbstractItemModel::rowsInserted, view, [view, atEnd] {
            if (*atEnd)
                view->scrollToBottom();
        });
        if (!label.isEmpty())
            outer->addWidget(new QLabel(label));
        return view;
    }
    case Kind::Table: {
        const DialogTable& table = *field.table;
        auto* model = new CDialogTableModel(table, field.readOnly, this);
        auto* view = MakeTableView(table, model);
        if (!label.isEmpty())
            outer->addWidget(new QLabel(label));
        return view;
    }
    }
    return new QWidget;
}

// The chooser goes through the dialog host like any file dialog of the program.
static QWidget* WithBrowseButton(const DialogField& field, QLineEdit* edit)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setMinimumWidth(360);
    layout->addWidget(edit, 1);
    auto* browse = new QPushButton(QObject::tr("Browse..."));
    browse->setObjectName(QString::fromStdString(field.name) + QStringLiteral("Browse"));
    layout->addWidget(browse);
    const CString filter = field.browseFilter;
    QObject::connect(browse, &QPushButton::clicked, edit, [edit, filter] {
        CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.GetString());
        if (chooser.DoModal() == IDOK)
            edit->setText(ToQString(chooser.GetPathName()));
    });
    return row;
}

void CQtDialogForm::Build()
{
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(fields);
    for (const DialogField& field : Form.Fields()) {
        const bool wide = field.kind == Kind::Table || field.kind == Kind::List || IsDrawing(field);
        QWidget* widget = MakeEditor(field, wide ? outer : nullptr);
        widget->setObjectName(QString::fromStdString(field.name));
        if (field.readOnly && !ShownAsLabel(field) && !wide && !IsShownOnly(field))
            widget->setEnabled(false);
        Editor editor{&field, widget, nullptr};
        if (field.kind == Kind::Table)
            editor.Table = static_cast<CDialogTableModel*>(static_cast<QTableView*>(widget)->model());
        Editors.push_back(editor);
        if (wide) {
            outer->addWidget(widget, 1);
        } else if (field.kind == Kind::Check) {
            form->addRow(QString(), widget);
        } else if (!field.browseFilter.IsEmpty()) {
            form->addRow(ToQString(field.label), WithBrowseButton(field, static_cast<QLineEdit*>(widget)));
        } else {
            form->addRow(ToQString(field.label), widget);
        }
        if (field.onChange && !field.readOnly && !ShownAsLabel(field) &&
            (field.kind == Kind::Check || field.kind == Kind::Choice || field.kind == Kind::Integer ||
             field.kind == Kind::Real || field.kind == Kind::Text))
            ConnectOnChange(editor);
        if (editor.Table && field.table->copy)
            AddCopyAction(outer, static_cast<QTableView*>(widget), *field.table);
        if (editor.Table && editor.Table->CanChangeRows()) {
            auto* row = new QHBoxLayout;
            auto* add = new QPushButton(tr("Add Row"));
            auto* remove = new QPushButton(tr("Delete Row"));
            auto* view = static_cast<QTableView*>(widget);
            CDialogTableModel* model = editor.Table;
            connect(add, &QPushButton::clicked, this, [view, model] {
                if (model->AppendRows(1))
                    view->setCurrentIndex(model->index(model->rowCount() - 1, 0));
            });
            auto deleteRows = [view, model] { model->DeleteRows(SelectedRows(*view)); };
            connect(remove, &QPushButton::clicked, this, deleteRows);
            // Delete on the table itself (not in a cell being edited) deletes the chosen rows.
            auto* del = new QAction(view);
            del->setShortcut(QKeySequence::Delete);
            del->setShortcutContext(Qt::WidgetShortcut);
            connect(del, &QAction::triggered, this, deleteRows);
            view->addAction(del);
            row->addWidget(add);
            row->addWidget(remove);
            row->addStretch(1);
            outer->addLayout(row);
        }
    }
    ErrorLabel = new QLabel;
    ErrorLabel->setObjectName(QStringLiteral("FormError"));
    ErrorLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    ErrorLabel->setWordWrap(true);
    ErrorLabel->hide();
    outer->addWidget(ErrorLabel);

    switch (Form.GetButtons()) {
    case DialogForm::Buttons::OkCancel:
    case DialogForm::Buttons::OkApplyCancel: {
        auto buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
        if (Modeless || Form.GetButtons() == DialogForm::Buttons::OkApplyCancel)
            buttons |= QDialogButtonBox::Apply;
        Buttons = new QDialogButtonBox(buttons);
        break;
    }
    case DialogForm::Buttons::Close:
        Buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        // Enter closes it also when it was shown without taking the keyboard, where Qt chooses
        // no default button.
        Buttons->button(QDialogButtonBox::Close)->setDefault(true);
        break;
    case DialogForm::Buttons::None:
        break;
    }
    if (Buttons) {
        connect(Buttons, &QDialogButtonBox::accepted, this, &CQtDialogForm::accept);
        connect(Buttons, &QDialogButtonBox::rejected, this, &CQtDialogForm::reject);
        if (QPushButton* apply = Buttons->button(QDialogButtonBox::Apply))
            connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
        if (!Modeless && Form.GetButtons() == DialogForm::Buttons::OkCancel)
            for (const DialogForm::ResultButton& b : Form.ResultButtons()) {
                QPushButton* button = Buttons->addButton(ToQString(b.label), QDialogButtonBox::ActionRole);
                button->setObjectName(QStringLiteral("ResultButton%1").arg(b.result));
                connect(button, &QPushButton::clicked, this, [this, result = b.result] { AcceptWith(result); });
            }
        outer->addWidget(Buttons);
    }
    FitTallFormToScreen(this, outer, fields);
}

void CQtDialogForm::ConnectOnChange(const Editor& editor)
{
    const DialogField* field = editor.Field;
    auto changed = [this, field, widget = editor.Widget] {
        for (const Editor& e : Editors)
            if (e.Field == field)
                field->SetText(ToCString(EditorText(e)));
        // A field the hook filled anew (the values of the item a choice picks) shows them; the
        // others keep what was typed in them.
        std::vector<CString> before;
        for (const Editor& e : Editors)
            before.push_back(e.Table ? CString() : e.Field->GetText());
        field->onChange();
        for (std::size_t i = 0; i < Editors.size(); ++i) {
            const Editor& e = Editors[i];
            if (e.Table)
                e.Table->Reload();
            else if (e.Field != field && !e.Field->readOnly && e.Field->GetText() != before[i])
                LoadField(e);
        }
        RefreshShownFields();
        (void)widget;
    };
    if (field->kind == Kind::Check)
        connect(static_cast<QCheckBox*>(editor.Widget), &QCheckBox::toggled, this, changed);
    else if (field->kind == Kind::Choice)
        connect(static_cast<QComboBox*>(editor.Widget), &QComboBox::currentIndexChanged, this, changed);
    else
        connect(static_cast<QLineEdit*>(editor.Widget), &QLineEdit::textEdited, this, changed);
}

void CQtDialogForm::AddCopyAction(QVBoxLayout* outer, QTableView* view, const DialogTable& table)
{
    auto copy = [view, &table] {
        std::vector<int> rows = SelectedRows(*view);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        // A single current cell is not a choice of rows: copy them all then.
        if (view->selectionModel()->selectedIndexes().isEmpty())
            rows.clear();
        std::vector<size_t> chosen(rows.begin(), rows.end());
        table.copy(chosen);
    };
    auto* action = new QAction(view);
    action->setShortcut(QKeySequence::Copy);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, copy);
    view->addAction(action);
    auto* row = new QHBoxLayout;
    auto* button = new QPushButton(tr("Copy"));
    button->setObjectName(QStringLiteral("CopyRows"));
    button->setToolTip(tr("Copy the chosen rows, or all rows, with the heading line (Ctrl+C)"));
    connect(button, &QPushButton::clicked, this, copy);
    row->addWidget(button);
    row->addStretch(1);
    outer->addLayout(row);
}

void CQtDialogForm::LoadField(const Editor& editor)
{
    const DialogField& field = *editor.Field;
    if (IsDrawing(field)) {
        editor.Widget->update();
        return;
    }
    if (ShownAsLabel(field)) {
        static_cast<QLabel*>(editor.Widget)->setText(ToQString(field.GetText()));
        return;
    }
    switch (field.kind) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Text:
        static_cast<QLineEdit*>(editor.Widget)->setText(ToQString(field.GetText()));
        break;
    case Kind::Check: {
        bool on = false;
        DialogParseCheck(field.GetText(), on);
        static_cast<QCheckBox*>(editor.Widget)->setChecked(on);
        break;
    }
    case Kind::Choice: {
        int index = -1;
        DialogParseInt(field.GetText(), index);
        static_cast<QComboBox*>(editor.Widget)->setCurrentIndex(index);
        break;
    }
    case Kind::Progress: {
        int percent = 0;
        DialogParseInt(field.GetText(), percent);
        static_cast<QProgressBar*>(editor.Widget)->setValue(percent);
        break;
    }
    case Kind::Table:
        editor.Table->Reload();
        break;
    case Kind::List:
        break;
    }
}

void CQtDialogForm::LoadFromMembers()
{
    for (const Editor& editor : Editors)
        LoadField(editor);
    ErrorLabel->hide();
    ErrorLabel->clear();
}

void CQtDialogForm::RefreshShownFields()
{
    for (const Editor& editor : Editors) {
        if (editor.Field->readOnly && editor.Field->kind != Kind::Table)
            LoadField(editor);
    }
}

QString CQtDialogForm::EditorText(const Editor& editor) const
{
    if (IsDrawing(*editor.Field))
        return QString();
    if (ShownAsLabel(*editor.Field))
        return static_cast<QLabel*>(editor.Widget)->text();
    switch (editor.Field->kind) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Text:
        return static_cast<QLineEdit*>(editor.Widget)->text();
    case Kind::Check:
        return static_cast<QCheckBox*>(editor.Widget)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Choice:
        return QString::number(static_cast<QComboBox*>(editor.Widget)->currentIndex());
    case Kind::Progress:
        return QString::number(static_cast<QProgressBar*>(editor.Widget)->value());
    case Kind::Table:
    case Kind::List:
        break;
    }
    return QString();
}

bool CQtDialogForm::StoreToMembers(QString* error)
{
    // First every editor is checked, so that a refused value leaves all members as they were.
    for (const Editor& editor : Editors) {
        const DialogField& field = *editor.Field;
        if (field.readOnly)
            continue;
        QString why;
        bool ok = true;
        if (editor.Table) {
            int row = 0;
            int column = 0;
            QString reason;
            ok = editor.Table->Validate(&row, &column, &reason);
            if (!ok) {
                why = tr("%1, row %2, %3: %4")
                          .arg(ToQString(field.label), QString::number(row + 1),
                               ColumnLabel(field.table->columns[static_cast<std::size_t>(column)]), reason);
                auto* view = static_cast<QTableView*>(editor.Widget);
                view->setCurrentIndex(editor.Table->index(row, column));
                view->scrollTo(view->currentIndex());
            }
        } else if (!IsShownOnly(field)) {
            CString reason;
            ok = ProbeFieldText(field, ToCString(EditorText(editor)), &reason);
            // The reason names the field by its label.
            why = ToQString(reason);
        }
        if (!ok) {
            if (error)
                *error = why;
            ShowError(why, editor.Widget);
            return false;
        }
    }
    Written = TakeSnapshot();
    for (const Editor& editor : Editors) {
        const DialogField& field = *editor.Field;
        if (field.readOnly || IsShownOnly(field))
            continue;
        if (editor.Table)
            editor.Table->Commit();
        else
            field.SetText(ToCString(EditorText(editor)));
    }
    ErrorLabel->hide();
    return true;
}

std::vector<CQtDialogForm::Snapshot> CQtDialogForm::TakeSnapshot() const
{
    std::vector<Snapshot> saved;
    for (const Editor& editor : Editors) {
        const DialogField& field = *editor.Field;
        Snapshot s;
        std::visit(
            [&](auto target) {
                if constexpr (!std::is_same_v<decltype(target), std::monostate>)
                    s.Value = *target;
            },
            field.target);
        // Only a table about to be written is kept: the others are not touched.
        if (editor.Table && editor.Table->IsEdited() && !field.readOnly) {
            const DialogTable& t = *field.table;
            if (!editor.Table->RowsWereChanged()) {
                s.Edited = editor.Table->CellsBeforeCommit();
            } else if (t.save && t.restore) {
                s.Table = t.save();
            } else {
                for (std::size_t r = 0; r < t.rowCount(); ++r) {
                    std::vector<CString> row;
                    for (const auto& c : t.columns)
                        row.push_back(c.get ? c.get(r) : CString());
                    s.Cells.push_back(std::move(row));
                }
            }
        }
        saved.push_back(std::move(s));
    }
    return saved;
}

void CQtDialogForm::RestoreSnapshot(const std::vector<Snapshot>& saved)
{
    for (std::size_t i = 0; i < Editors.size() && i < saved.size(); ++i) {
        const DialogField& field = *Editors[i].Field;
        const Snapshot& s = saved[i];
        if (field.readOnly)
            continue;
        std::visit(
            [&](auto target) {
                using P = decltype(target);
                if constexpr (!std::is_same_v<P, std::monostate>) {
                    using T = std::remove_pointer_t<P>;
                    if (const T* v = std::get_if<T>(&s.Value))
                        *target = *v;
                }
            },
            field.target);
        if (!field.table)
            continue;
        const DialogTable& t = *field.table;
        if (!s.Edited.empty()) {
            for (const CDialogTableModel::KeptCell& cell : s.Edited) {
                if (const auto& set = t.columns[static_cast<std::size_t>(cell.Column)].set)
                    set(cell.Row, cell.Text, nullptr);
            }
        } else if (s.Table) {
            t.restore(s.Table);
        } else if (!s.Cells.empty() || (Editors[i].Table && Editors[i].Table->IsEdited())) {
            if (t.resize)
                t.resize(s.Cells.size());
            const std::size_t rows = t.rowCount ? std::min(t.rowCount(), s.Cells.size()) : 0;
            for (std::size_t r = 0; r < rows; ++r) {
                for (std::size_t c = 0; c < t.columns.size() && c < s.Cells[r].size(); ++c) {
                    if (t.columns[c].set)
                        t.columns[c].set(r, s.Cells[r][c], nullptr);
                }
            }
        }
    }
}

void CQtDialogForm::ShowError(const QString& text, QWidget* focus)
{
    ErrorLabel->setText(text);
    ErrorLabel->show();
    if (focus)
        focus->setFocus();
}

QString CQtDialogForm::ErrorText() const
{
    return ErrorLabel->isHidden() ? QString() : ErrorLabel->text();
}

void CQtDialogForm::AcceptWith(int result)
{
    if (!StoreToMembers())
        return;
    CString reason;
    if (!AcceptedByDialog(&reason)) {
        RestoreSnapshot(Written);
        Written.clear();
        ShowError(reason.IsEmpty() ? tr("The values cannot be accepted.") : ToQString(reason), nullptr);
        return;
    }
    Written.clear();
    done(result);
}

bool CQtDialogForm::AcceptedByDialog(CString* reason)
{
    // The members hold the edits now, a table's rows perhaps fewer than its model shows: a box
    // that OnAccept puts up must not have the form painted from them meanwhile.
    setUpdatesEnabled(false);
    bool accepted = false;
    try {
        accepted = Dialog.OnAccept(reason);
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    return accepted;
}

void CQtDialogForm::accept()
{
    if (!StoreToMembers())
        return;
    CString reason;
    if (!AcceptedByDialog(&reason)) {
        // The members go back at once; the edits stay in the form to be mended.
        RestoreSnapshot(Written);
        Written.clear();
        ShowError(reason.IsEmpty() ? tr("The values cannot be accepted.") : ToQString(reason), nullptr);
        return;
    }
    Written.clear();
    if (Modeless) {
        Dialog.OnApply();
        LoadFromMembers();
        hide();
        return;
    }
    QDialog::accept();
}

void CQtDialogForm::reject()
{
    if (Modeless) {
        hide();
        return;
    }
    QDialog::reject();
}

bool CQtDialogForm::Apply()
{
    if (!StoreToMembers())
        return false;
    Written.clear();
    Dialog.OnApply();
    LoadFromMembers();
    return true;
}

const CQtDialogForm::Editor* CQtDialogForm::Find(const std::string& name) const
{
    for (const Editor& editor : Editors) {
        if (editor.Field->name == name)
            return &editor;
    }
    return nullptr;
}

QWidget* CQtDialogForm::FieldEditor(const std::string& name) const
{
    const Editor* editor = Find(name);
    return editor ? editor->Widget : nullptr;
}

QTableView* CQtDialogForm::TableEditor(const std::string& name) const
{
    const Editor* editor = Find(name);
    return editor && editor->Table ? static_cast<QTableView*>(editor->Widget) : nullptr;
}

CDialogTableModel* CQtDialogForm::TableModel(const std::string& name) const
{
    const Editor* editor = Find(name);
    return editor ? editor->Table : nullptr;
}

QListView* CQtDialogForm::ListEditor(const std::string& name) const
{
    const Editor* editor = Find(name);
    return editor && editor->Field->kind == Kind::List ? static_cast<QListView*>(editor->Widget) : nullptr;
}

bool CQtDialogForm::SetFieldText(const std::string& name, const QString& text)
{
    const Editor* editor = Find(name);
    if (!editor || editor->Field->readOnly)
        return false;
    switch (editor->Field->kind) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Text:
        static_cast<QLineEdit*>(editor->Widget)->setText(text);
        return true;
    case Kind::Check: {
        bool on = false;
        if (!DialogParseCheck(ToCString(text), on))
            return false;
        static_cast<QCheckBox*>(editor->Widget)->setChecked(on);
        return true;
    }
    case Kind::Choice: {
        auto* combo = static_cast<QComboBox*>(editor->Widget);
        bool isNumber = false;
        int index = text.toInt(&isNumber);
        if (!isNumber)
            index = combo->findText(text);
        if (index < 0 || index >= combo->count())
            return false;
        combo->setCurrentIndex(index);
        return true;
    }
    case Kind::Table:
    case Kind::List:
    case Kind::Progress:
        break;
    }
    return false;
}

QString CQtDialogForm::FieldText(const std::string& name) const
{
    const Editor* editor = Find(name);
    return editor && !editor->Table && editor->Field->kind != Kind::List ? EditorText(*editor) : QString();
}

bool CQtDialogForm::SetRowCount(const std::string& name, int rows)
{
    CDialogTableModel* model = TableModel(name);
    if (!model)
        return false;
    if (rows == model->rowCount())
        return true;
    return model->CanChangeRows() && model->SetRowCountTo(rows);
}

bool CQtDialogForm::SetCellText(const std::string& name, int row, const std::string& columnName, const QString& text)
{
    const Editor* editor = Find(name);
    if (!editor || !editor->Table || row < 0)
        return false;
    const int c = editor->Field->table->ColumnIndex(columnName);
    if (c < 0 || editor->Field->readOnly || editor->Field->table->columns[static_cast<std::size_t>(c)].readOnly)
        return false;
    if (row >= editor->Table->rowCount() && !SetRowCount(name, row + 1))
        return false;
    return editor->Table->SetCellText(row, c, text);
}

QString CQtDialogForm::CellText(const std::string& name, int row, const std::string& columnName) const
{
    const Editor* editor = Find(name);
    if (!editor || !editor->Table)
        return QString();
    return editor->Table->CellText(row, editor->Field->table->ColumnIndex(columnName));
}

}  // namespace fwqt
