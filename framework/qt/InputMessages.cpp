#include "framework/qt/InputMessages.h"

#include "framework/core/FrameWnd.h"
#include "framework/core/Threads.h"
#include "framework/core/WinApp.h"
#include "framework/core/Wnd.h"
#include "framework/core/WndInput.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace fwqt {

namespace {
constexpr UINT MsgLButtonDblClk = 0x0203;
constexpr UINT MsgRButtonDblClk = 0x0206;
constexpr UINT MsgMButtonDblClk = 0x0209;
constexpr UINT MsgSysKeyUp = 0x0105;
constexpr WPARAM KeyFlagLButton = 0x0001;
constexpr WPARAM KeyFlagRButton = 0x0002;
constexpr WPARAM KeyFlagShift = 0x0004;
constexpr WPARAM KeyFlagControl = 0x0008;
constexpr WPARAM KeyFlagMButton = 0x0010;

const char* const HwndProperty = "trelvoHwnd";
const char* const RoleProperty = "trelvoInputRole";

// The message the filter is translating now; a window's default handling of it lets the
// native event through.
struct Translation {
    UINT Message = 0;
    bool PassNative = false;
};
thread_local Translation* t_current = nullptr;
// Events the framework delivers to widgets itself pass the filter untouched.
thread_local int t_delivering = 0;

class DeliveringScope {
public:
    DeliveringScope() { ++t_delivering; }
    ~DeliveringScope() { --t_delivering; }
    DeliveringScope(const DeliveringScope&) = delete;
    DeliveringScope& operator=(const DeliveringScope&) = delete;
};

void NoteModifiers(Qt::KeyboardModifiers modifiers)
{
    SetKeyStateDown(VK_SHIFT, modifiers & Qt::ShiftModifier);
    SetKeyStateDown(VK_CONTROL, modifiers & Qt::ControlModifier);
    SetKeyStateDown(VK_MENU, modifiers & Qt::AltModifier);
}

void NoteButtons(Qt::MouseButtons buttons)
{
    SetKeyStateDown(VK_LBUTTON, buttons & Qt::LeftButton);
    SetKeyStateDown(VK_RBUTTON, buttons & Qt::RightButton);
    SetKeyStateDown(VK_MBUTTON, buttons & Qt::MiddleButton);
}

void NoteKey(const QKeyEvent& key, bool press)
{
    NoteModifiers(key.modifiers());
    if (const UINT vk = VirtualKeyOf(key.key()))
        SetKeyStateDown(vk, press);
}

Qt::KeyboardModifiers CurrentModifiers()
{
    Qt::KeyboardModifiers modifiers;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// PreTranslateMessage of the window and its parents, then (with dispatch) the window's
// handlers; true when consumed or handled.
bool ProcessMessage(MSG msg, bool dispatch)
{
    CWinApp* app = AfxGetApp();
    if (dispatch && app)
        return app->ProcessInputMessage(msg);
    CWnd::MessageScope scope;
    if (app ? app->PreTranslateMessage(&msg) : CWnd::WalkPreTranslateTree(nullptr, &msg))
        return true;
    return dispatch && DispatchMessage(&msg) != 0;
}

// Hands the event to its widget as Qt would have, the framework's filter out of the way;
// parents get it when the widget ignores it. The event counts as taken afterwards, so that
// it is not translated a second time on its way up.
void DeliverNative(QWidget* widget, QEvent& event)
{
    QPointer<QWidget> alive(widget);
    if (alive) {
        DeliveringScope delivering;
        QCoreApplication::sendEvent(alive, &event);
    }
    event.accept();
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= KeyFlagLButton;
    if (buttons & Qt::RightButton)
        flags |= KeyFlagRButton;
    if (buttons & Qt::MiddleButton)
        flags |= KeyFlagMButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= KeyFlagShift;
    if (modifiers & Qt::ControlModifier)
        flags |= KeyFlagControl;
    return flags;
}
}  // namespace

LPARAM PackPoint(int x, int y)
{
    const auto lo = static_cast<std::uint32_t>(static_cast<std::uint16_t>(x));
    const auto hi = static_cast<std::uint32_t>(static_cast<std::uint16_t>(y));
    return static_cast<LPARAM>(lo | (hi << 16));
}

int QtKeyOfVirtualKey(UINT key)
{
    if (key >= 'A' && key <= 'Z')
        return Qt::Key_A + static_cast<int>(key - 'A');
    if (key >= '0' && key <= '9')
        return Qt::Key_0 + static_cast<int>(key - '0');
    if (key >= VK_F1 && key < VK_F1 + 24)
        return Qt::Key_F1 + static_cast<int>(key - VK_F1);
    switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

UINT VirtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

std::vector<WindowMessage> KeyMessages(const QKeyEvent& event, bool press)
{
    std::vector<WindowMessage> messages;
    const UINT vk = VirtualKeyOf(event.key());
    const bool alt = event.modifiers() & Qt::AltModifier;
    const LPARAM repeat = event.isAutoRepeat() ? (LPARAM(1) << 30) | 1 : 1;
    if (!press) {
        if (vk)
            messages.push_back({alt ? MsgSysKeyUp : WM_KEYUP, vk, repeat});
        return messages;
    }
    if (vk)
        messages.push_back({alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, repeat});
    if (!alt) {
        for (const QChar ch : event.text()) {
            // Delete types no character in the framework's windows.
            if (ch.unicode() == 0x7F)
                continue;
            messages.push_back({WM_CHAR, ch.unicode(), repeat});
        }
    }
    return messages;
}

WindowMessage MouseMessage(const QMouseEvent& event, UINT message)
{
    const QPoint p = event.position().toPoint();
    return {message, MouseKeyFlags(event.buttons(), event.modifiers()), PackPoint(p.x(), p.y())};
}

WindowMessage WheelMessage(const QWheelEvent& event)
{
    const int delta = event.angleDelta().y();
    const QPoint global = event.globalPosition().toPoint();
    const WPARAM flags = MouseKeyFlags(event.buttons(), event.modifiers());
    const WPARAM high = static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16;
    return {WM_MOUSEWHEEL, high | flags, PackPoint(global.x(), global.y())};
}

bool SendMessages(CWnd* window, const std::vector<WindowMessage>& messages)
{
    if (!window)
        return false;
    // By handle: a message that closes the window drops the ones after it.
    const HWND target = window->GetSafeHwnd();
    bool handled = false;
    bool keyTaken = false;
    for (const WindowMessage& m : messages) {
        // A key that PreTranslateMessage took types nothing.
        if (m.Message == WM_CHAR && keyTaken)
            continue;
        const MSG msg{target, m.Message, m.WParam, m.LParam};
        // The application and the window's parents see input first, as with queued input.
        if (CWinApp* app = AfxGetApp()) {
            handled = app->ProcessInputMessage(msg) || handled;
            if (m.Message == WM_KEYDOWN || m.Message == WM_SYSKEYDOWN)
                keyTaken = app->WasPreTranslated() != FALSE;
        } else if (CWnd* w = CWnd::FromHandle(target)) {
            handled = w->SendMessage(m.Message, m.WParam, m.LParam) != 0 || handled;
        }
    }
    return handled;
}

UINT MouseDoubleClickMessage(int button)
{
    switch (button) {
    case Qt::RightButton: return MsgRButtonDblClk;
    case Qt::MiddleButton: return MsgMButtonDblClk;
    default: return MsgLButtonDblClk;
    }
}

}  // namespace fwqt

namespace fwqt {

bool ForwardInput(CWnd* window, QEvent& event)
{
    if (!window)
        return false;
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        NoteKey(key, event.type() == QEvent::KeyPress);
        return SendMessages(window, KeyMessages(key, event.type() == QEvent::KeyPress));
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        NoteModifiers(mouse.modifiers());
        NoteButtons(mouse.buttons());
        const bool press = event.type() == QEvent::MouseButtonPress;
        UINT m = 0;
        switch (mouse.button()) {
        case Qt::LeftButton: m = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case Qt::RightButton: m = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case Qt::MiddleButton: m = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: return false;
        }
        SendMessages(window, {MouseMessage(mouse, m)});
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        SendMessages(window, {MouseMessage(mouse, MouseDoubleClickMessage(mouse.button()))});
        return true;
    }
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        NoteModifiers(mouse.modifiers());
        NoteButtons(mouse.buttons());
        // The window chooses its cursor before it hears of the move, as on the desktop.
        const HWND hwnd = window->GetSafeHwnd();
        ::SetCursor(nullptr);
        const bool chosen = window->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                                                static_cast<LPARAM>(HTCLIENT | (WM_MOUSEMOVE << 16))) != 0;
        if (CWnd* still = CWnd::FromHandle(hwnd)) {
            if (IWindowPeer* peer = still->GetPeer())
                peer->SetCursorShape(chosen ? GetCursor() : nullptr);
            SendMessages(still, {MouseMessage(mouse, WM_MOUSEMOVE)});
        }
        return true;
    }
    case QEvent::Wheel:
        SendMessages(window, {WheelMessage(static_cast<const QWheelEvent&>(event))});
        return true;
    default:
        return false;
    }
}

}  // namespace fwqt

namespace fwqt {

void BindWidget(QWidget* widget, CWnd* window, WidgetRole role)
{
    if (!widget)
        return;
    const auto handle = reinterpret_cast<std::uintptr_t>(window ? window->GetSafeHwnd() : nullptr);
    widget->setProperty(HwndProperty, QVariant::fromValue<qulonglong>(handle));
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

CWnd* BoundWindowOf(QWidget* widget, WidgetRole* role, QWidget** boundWidget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant handle = w->property(HwndProperty);
        if (handle.isValid()) {
            CWnd* window = CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle.toULongLong())));
            if (role)
                *role = static_cast<WidgetRole>(w->property(RoleProperty).toInt());
            if (boundWidget)
                *boundWidget = w;
            return window;
        }
        // Menus, dialogs and other windows of their own are not the frame's.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

void LetNativeEventThrough(UINT message)
{
    if (t_current && t_current->Message == message)
        t_current->PassNative = true;
}

void DeliverDefaultKey(QWidget* widget, UINT message, WPARAM wParam, bool textInput)
{
    if (!widget)
        return;
    const auto vk = static_cast<UINT>(wParam);
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    Qt::KeyboardModifiers modifiers = CurrentModifiers();
    QString text;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // A text field deletes on the Backspace character, not on the key.
        if (textInput && vk == VK_BACK)
            return;
        key = QtKeyOfVirtualKey(vk);
        type = message == WM_KEYUP || message == WM_SYSKEYUP ? QEvent::KeyRelease : QEvent::KeyPress;
        break;
    case WM_CHAR:
        if (!textInput)
            return;
        if (vk == '\b') {
            key = Qt::Key_Backspace;
            modifiers = Qt::NoModifier;
        } else if (vk >= 0x20 && vk != 0x7F && vk <= 0xFFFF) {
            key = Qt::Key_unknown;
            modifiers = Qt::NoModifier;
            text = QString(QChar(static_cast<char16_t>(vk)));
        }
        break;
    default:
        return;
    }
    if (key == 0)
        return;
    QKeyEvent event(type, key, modifiers, text);
    DeliveringScope delivering;
    QCoreApplication::sendEvent(widget, &event);
}

CInputFilter::CInputFilter(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CInputFilter::~CInputFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (t_delivering > 0 || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (CWnd* window = BoundWindowOf(widget))
            CWnd::NoteFocus(window);
        return false;
    case QEvent::ShortcutOverride:
        return ShortcutIsAccelerator(widget, *event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return TranslateKey(widget, *event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return TranslateButton(widget, *event);
    default:
        return false;
    }
}

bool CInputFilter::ShortcutIsAccelerator(QWidget* widget, QEvent& event)
{
    WidgetRole role = WidgetRole::Container;
    CWnd* window = BoundWindowOf(widget, &role);
    CMDIFrameWnd* frame = nullptr;
    for (CWnd* w = window; w && !frame; w = w->GetParent())
        frame = dynamic_cast<CMDIFrameWnd*>(w);
    if (!frame)
        return false;
    const auto& key = static_cast<QKeyEvent&>(event);
    UINT modifiers = 0;
    if (key.modifiers() & Qt::ShiftModifier)
        modifiers |= FSHIFT;
    if (key.modifiers() & Qt::ControlModifier)
        modifiers |= FCONTROL;
    if (key.modifiers() & Qt::AltModifier)
        modifiers |= FALT;
    if (frame->GetAcceleratorsInForce().Find(VirtualKeyOf(key.key()), modifiers) == 0)
        return false;
    // The frame's key wins over a widget's shortcut (a menu mnemonic): it comes as a key press.
    event.accept();
    return true;
}

bool CInputFilter::TranslateKey(QWidget* widget, QEvent& event)
{
    WidgetRole role = WidgetRole::Container;
    QWidget* bound = nullptr;
    CWnd* target = BoundWindowOf(widget, &role, &bound);
    if (!target || role == WidgetRole::View)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const bool press = event.type() == QEvent::KeyPress;
    NoteKey(key, press);
    const std::vector<WindowMessage> messages = KeyMessages(key, press);
    if (messages.empty())
        return false;
    // A child widget without a window of its own only lets core look at its keys.
    const bool dispatch = widget == bound;
    const HWND hwnd = target->GetSafeHwnd();
    bool passNative = !dispatch;
    bool keyTaken = false;
    for (const WindowMessage& m : messages) {
        // A key that PreTranslateMessage took types nothing.
        if (m.Message == WM_CHAR && keyTaken)
            continue;
        Translation translation{m.Message, false};
        Translation* outer = t_current;
        t_current = &translation;
        const bool consumed = ProcessMessage(MSG{hwnd, m.Message, m.WParam, m.LParam}, dispatch);
        t_current = outer;
        if (!dispatch && consumed) {
            passNative = false;
            break;
        }
        if (dispatch)
            passNative = passNative || translation.PassNative;
        if (dispatch && (m.Message == WM_KEYDOWN || m.Message == WM_SYSKEYDOWN))
            keyTaken = AfxGetApp() && AfxGetApp()->WasPreTranslated();
    }
    if (passNative)
        DeliverNative(widget, event);
    event.accept();
    return true;
}

bool CInputFilter::TranslateButton(QWidget* widget, QEvent& event)
{
    WidgetRole role = WidgetRole::Container;
    QWidget* bound = nullptr;
    CWnd* target = BoundWindowOf(widget, &role, &bound);
    if (!target || role == WidgetRole::View)
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    NoteModifiers(mouse.modifiers());
    NoteButtons(mouse.buttons());
    UINT message = 0;
    const bool press = event.type() == QEvent::MouseButtonPress;
    switch (mouse.button()) {
    case Qt::LeftButton: message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case Qt::RightButton: message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case Qt::MiddleButton: message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return false;
    }
    if (event.type() == QEvent::MouseButtonDblClick)
        message = MouseDoubleClickMessage(mouse.button());
    // A control's parts (a list's viewport) are the control; a frame's children are not.
    const bool dispatch = role == WidgetRole::Control || widget == bound;
    const QPoint at = widget == bound ? mouse.position().toPoint() : widget->mapTo(bound, mouse.position().toPoint());
    WindowMessage m = MouseMessage(mouse, message);
    m.LParam = PackPoint(at.x(), at.y());
    Translation translation{m.Message, false};
    Translation* outer = t_current;
    t_current = &translation;
    const bool consumed = ProcessMessage(MSG{target->GetSafeHwnd(), m.Message, m.WParam, m.LParam}, dispatch);
    t_current = outer;
    const bool passNative = dispatch ? translation.PassNative : !consumed;
    if (passNative)
        DeliverNative(widget, event);
    event.accept();
    return true;
}

}  // namespace fwqt
