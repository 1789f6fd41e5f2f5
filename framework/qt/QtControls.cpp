#include "framework/qt/QtControls.h"

#include "framework/core/CmdTarget.h"
#include "framework/core/Controls.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/CommandActions.h"
#include "framework/qt/InputMessages.h"
#include "framework/qt/QtStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringListModel>

namespace fwqt {

namespace {

// What every control peer does alike; the widget belongs to the container once made.
template <class Base>
class ControlPeer : public Base {
public:
    void SetText(const CString& text) override
    {
        if (Widget)
            Widget->setWindowTitle(ToQString(text));
    }
    void Show(int showCommand) override
    {
        if (Widget)
            Widget->setVisible(showCommand != SW_HIDE);
    }
    bool IsVisible() const override { return Widget && Widget->isVisibleTo(Widget->window()); }
    void Invalidate(bool) override
    {
        if (Widget)
            Widget->update();
    }
    void UpdateNow() override
    {
        if (Widget)
            Widget->repaint();
    }
    CSize GetClientSize() const override { return Widget ? CSize{Widget->width(), Widget->height()} : CSize{}; }
    void SetFocus() override
    {
        if (Widget)
            Widget->setFocus(Qt::OtherFocusReason);
    }
    bool HasFocus() const override { return Widget && Widget->hasFocus(); }
    void Destroy() override
    {
        if (Widget) {
            Widget->hide();
            Widget->deleteLater();
        }
        Widget.clear();
    }
    void SetGeometry(const CRect& rect) override
    {
        if (Widget)
            Widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    void Enable(bool enable) override
    {
        if (Widget)
            Widget->setEnabled(enable);
    }
    void SetCursorShape(HCURSOR cursor) override
    {
        if (!Widget)
            return;
        if (cursor)
            Widget->setCursor(CursorOf(*cursor));
        else
            Widget->unsetCursor();
    }
    // Keys are played into the widget again; clicks go on to it as they came.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message >= WM_KEYDOWN && message <= WM_SYSKEYUP)
            DeliverDefaultKey(Widget, message, wParam, TextInput);
        else
            LetNativeEventThrough(message);
        return 0;
    }

protected:
    void Attach(QWidget* widget, CWnd& control, QWidget* container)
    {
        Widget = widget;
        widget->setParent(container);
        BindWidget(widget, &control, WidgetRole::Control);
        widget->show();
    }
    QPointer<QWidget> Widget;
    bool TextInput = false;
};

class EditPeer : public ControlPeer<IEditPeer> {
public:
    EditPeer(CWnd& control, QWidget* container)
    {
        TextInput = true;
        Attach(new QLineEdit, control, container);
    }
    ~EditPeer() override { Destroy(); }
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(Widget.data()); }
    void SetText(const CString& text) override
    {
        if (Edit())
            Edit()->setText(ToQString(text));
    }
    CString GetText() const override { return Edit() ? ToCString(Edit()->text()) : CString(); }
    void GetSel(int& start, int& end) const override
    {
        start = end = 0;
        if (!Edit())
            return;
        if (Edit()->hasSelectedText()) {
            start = Edit()->selectionStart();
            end = Edit()->selectionEnd();
        } else {
            start = end = Edit()->cursorPosition();
        }
    }
    void SetSel(int start, int end) override
    {
        QLineEdit* edit = Edit();
        if (!edit)
            return;
        const int length = static_cast<int>(edit->text().size());
        if (end < 0 || end > length)
            end = length;
        start = std::clamp(start < 0 ? length : start, 0, length);
        if (start == end)
            edit->setCursorPosition(start);
        else
            edit->setSelection(start, end - start);
    }
    void ReplaceSel(const CString& text) override
    {
        if (Edit())
            Edit()->insert(ToQString(text));
    }
};

class ListBoxPeer : public ControlPeer<IListBoxPeer> {
public:
    ListBoxPeer(CWnd& control, QWidget* container)
    {
        auto* view = new QListView;
        // A model of strings: appending a line is cheap even with a long history.
        view->setModel(new QStringListModel(view));
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setUniformItemSizes(true);
        Attach(view, control, container);
    }
    ~ListBoxPeer() override { Destroy(); }
    QListView* View() const { return static_cast<QListView*>(Widget.data()); }
    QStringListModel* Model() const { return View() ? static_cast<QStringListModel*>(View()->model()) : nullptr; }

    int AddString(const CString& text) override
    {
        QStringListModel* model = Model();
        if (!model)
            return -1;
        const int row = model->rowCount();
        model->insertRows(row, 1);
        model->setData(model->index(row), ToQString(text));
        return row;
    }
    void AddStrings(const std::vector<CString>& texts) override
    {
        QStringListModel* model = Model();
        if (!model)
            return;
        QStringList lines = model->stringList();
        lines.reserve(lines.size() + static_cast<qsizetype>(texts.size()));
        for (const CString& text : texts)
            lines.append(ToQString(text));
        model->setStringList(lines);
    }
    void ResetContent() override
    {
        if (Model())
            Model()->setStringList({});
    }
    int GetCount() const override { return Model() ? Model()->rowCount() : 0; }
    CString GetText(int index) const override
    {
        return Model() ? ToCString(Model()->index(index).data().toString()) : CString();
    }
    void SetTopIndex(int index) override
    {
        if (View() && index < GetCount())
            View()->scrollTo(Model()->index(index), QAbstractItemView::PositionAtTop);
    }
    int GetTopIndex() const override
    {
        if (!View())
            return 0;
        const QModelIndex top = View()->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    int GetItemHeight() const override
    {
        if (!View())
            return 0;
        const int hint = GetCount() > 0 ? View()->sizeHintForRow(0) : -1;
        return hint > 0 ? hint : View()->fontMetrics().height();
    }
    int GetCurSel() const override
    {
        return View() && View()->currentIndex().isValid() ? View()->currentIndex().row() : -1;
    }
    void SetCurSel(int index) override
    {
        if (View())
            View()->setCurrentIndex(index < 0 ? QModelIndex() : Model()->index(index));
    }
};

class ButtonPeer : public ControlPeer<IButtonPeer> {
public:
    ButtonPeer(CWnd& control, QWidget* container) : Button(control.GetSafeHwnd())
    {
        auto* button = new QPushButton(ToQString(control.GetWindowText()));
        button->setFocusPolicy(Qt::TabFocus);
        QObject::connect(button, &QPushButton::clicked, button, [handle = Button] {
            if (auto* core = dynamic_cast<CButton*>(CWnd::FromHandle(handle)))
                core->NotifyClicked();
        });
        Attach(button, control, container);
    }
    ~ButtonPeer() override { Destroy(); }
    void SetText(const CString& text) override
    {
        if (auto* button = static_cast<QPushButton*>(Widget.data()))
            button->setText(ToQString(text));
    }

private:
    HWND Button;
};

class ToolBarComboPeer : public IComboBoxPeer {
public:
    ToolBarComboPeer(QComboBox* combo, CMDIFrameWnd* frame, UINT id) : Combo(combo), Frame(frame->GetSafeHwnd())
    {
        QObject::connect(combo, &QComboBox::activated, combo, [this, id](int) {
            if (auto* f = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(Frame)))
                f->OnToolBarComboNotify(id, CBN_SELCHANGE, *this);
        });
    }
    void SetText(const CString&) override {}
    void Show(int showCommand) override
    {
        if (Combo)
            Combo->setVisible(showCommand != SW_HIDE);
    }
    bool IsVisible() const override { return Combo && Combo->isVisibleTo(Combo->window()); }
    void Invalidate(bool) override {}
    void UpdateNow() override {}
    CSize GetClientSize() const override { return Combo ? CSize{Combo->width(), Combo->height()} : CSize{}; }
    void SetFocus() override
    {
        if (Combo)
            Combo->setFocus();
    }
    bool HasFocus() const override { return Combo && Combo->hasFocus(); }
    void Destroy() override {}

    void ResetContent() override
    {
        if (Combo)
            Combo->clear();
    }
    int AddString(const CString& text) override
    {
        if (!Combo)
            return -1;
        Combo->addItem(ToQString(text));
        return Combo->count() - 1;
    }
    int GetCount() const override { return Combo ? Combo->count() : 0; }
    int GetCurSel() const override { return Combo ? Combo->currentIndex() : -1; }
    void SetCurSel(int index) override
    {
        if (Combo)
            Combo->setCurrentIndex(index);
    }
    void SetDroppedWidth(int pixels) override
    {
        if (Combo && Combo->view())
            Combo->view()->setMinimumWidth(pixels);
    }
    void SetMinVisible(int items) override
    {
        if (Combo)
            Combo->setMaxVisibleItems(std::max(items, 1));
    }

private:
    QPointer<QComboBox> Combo;
    HWND Frame;
};

void AddPopupItems(QMenu* menu, const std::vector<CMenuItemDesc>& items, CCmdTarget* state)
{
    for (const CMenuItemDesc& item : items) {
        switch (item.kind) {
        case CMenuItemDesc::Kind::Separator:
            menu->addSeparator();
            break;
        case CMenuItemDesc::Kind::WindowList:
            break;
        case CMenuItemDesc::Kind::Popup:
            AddPopupItems(menu->addMenu(ToQString(item.text)), item.items, state);
            break;
        case CMenuItemDesc::Kind::Command: {
            QAction* action = MakeCommandAction(item.id, ToQString(item.text), menu);
            menu->addAction(action);
            if (state) {
                CCmdUI ui(item.id);
                ui.DoUpdate(state, true);
                CommandState s;
                s.Enabled = ui.m_enabled;
                s.Check = ui.m_check;
                s.CheckSet = ui.m_checkChanged;
                s.Text = ToQString(ui.m_text);
                s.TextSet = ui.m_textChanged;
                s.Visible = ui.m_visible;
                s.VisibleSet = ui.m_visibleChanged;
                ApplyCommandState(*action, s);
            }
            break;
        }
        }
    }
}

}  // namespace

CQtPaneContent::CQtPaneContent(CWnd* pane, QWidget* parent)
    : QWidget(parent), Pane(pane ? pane->GetSafeHwnd() : nullptr)
{
}

QSize CQtPaneContent::sizeHint() const
{
    int bottom = 0;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            bottom = std::max(bottom, child->y() + child->height());
    }
    return QSize(minimumSizeHint().width(), bottom).expandedTo(QSize(120, 60));
}

QSize CQtPaneContent::minimumSizeHint() const
{
    // The height is the user's: panes whose controls follow the height must be able to shrink.
    int width = 0;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            width = std::max(width, child->sizeHint().width() + 2 * child->x());
    }
    return QSize(width, 0);
}

void CQtPaneContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (CWnd* pane = CWnd::FromHandle(Pane))
        pane->SendMessage(WM_SIZE, 0, PackPoint(event->size().width(), event->size().height()));
}

std::unique_ptr<IWindowPeer> CreateQtControl(CWnd& control, IWindowBackend::ControlKind kind, QWidget* container)
{
    if (!container)
        return nullptr;
    switch (kind) {
    case IWindowBackend::ControlKind::Edit: return std::make_unique<EditPeer>(control, container);
    case IWindowBackend::ControlKind::ListBox: return std::make_unique<ListBoxPeer>(control, container);
    case IWindowBackend::ControlKind::Button: return std::make_unique<ButtonPeer>(control, container);
    }
    return nullptr;
}

std::unique_ptr<IComboBoxPeer> MakeToolBarComboPeer(QComboBox* combo, CMDIFrameWnd* frame, UINT id)
{
    if (!combo || !frame)
        return nullptr;
    return std::make_unique<ToolBarComboPeer>(combo, frame, id);
}

QCursor CursorOf(const CCursorDesc& cursor)
{
    using S = CCursorDesc::Shape;
    switch (cursor.shape) {
    case S::Arrow: return QCursor(Qt::ArrowCursor);
    case S::IBeam: return QCursor(Qt::IBeamCursor);
    case S::Wait: return QCursor(Qt::WaitCursor);
    case S::Cross: return QCursor(Qt::CrossCursor);
    case S::SizeAll: return QCursor(Qt::SizeAllCursor);
    case S::SizeNS: return QCursor(Qt::SizeVerCursor);
    case S::SizeWE: return QCursor(Qt::SizeHorCursor);
    case S::Hand: return QCursor(Qt::PointingHandCursor);
    case S::No: return QCursor(Qt::ForbiddenCursor);
    case S::Image: {
        if (!cursor.pixels.empty() && cursor.width > 0 && cursor.height > 0
            && cursor.pixels.size() == static_cast<size_t>(cursor.width) * cursor.height) {
            const QImage drawn(reinterpret_cast<const uchar*>(cursor.pixels.data()), cursor.width, cursor.height,
                               cursor.width * 4, QImage::Format_ARGB32);
            return QCursor(QPixmap::fromImage(drawn.copy()), cursor.hotSpot.x, cursor.hotSpot.y);
        }
        const QPixmap image(ToQString(cursor.imagePath));
        if (image.isNull())
            return QCursor(Qt::ArrowCursor);
        return QCursor(image, cursor.hotSpot.x, cursor.hotSpot.y);
    }
    }
    return QCursor(Qt::ArrowCursor);
}

std::unique_ptr<QMenu> BuildPopupMenu(const CMenuItemDesc& popup, CCmdTarget* state, QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    AddPopupItems(menu.get(), popup.items, state);
    return menu;
}

UINT ExecPopupMenu(const CMenuItemDesc& popup, QPoint screen, CCmdTarget* state, QWidget* parent)
{
    const std::unique_ptr<QMenu> menu = BuildPopupMenu(popup, state, parent);
    QAction* chosen = menu->exec(screen);
    return chosen && chosen->isEnabled() ? CommandIdOf(chosen) : 0;
}

}  // namespace fwqt
