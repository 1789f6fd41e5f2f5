#pragma once
// Qt input events as the window messages the framework's windows handle: key-down and
// character messages with virtual-key codes, mouse messages with the client position packed
// x in the low word and y in the high word of lParam.

#include "framework/core/WinTypes.h"

#include <QObject>

#include <vector>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;
class CWnd;

namespace fwqt {

struct WindowMessage {
    UINT Message = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

// The virtual-key code of a Qt key (0 when it has none).
UINT VirtualKeyOf(int qtKey);
// Key-down (or system-key-down with Alt) followed by a character message when the key types
// text; key-up for releases.
std::vector<WindowMessage> KeyMessages(const QKeyEvent& event, bool press);
WindowMessage MouseMessage(const QMouseEvent& event, UINT message);
WindowMessage WheelMessage(const QWheelEvent& event);
LPARAM PackPoint(int x, int y);
// The double-click message of a mouse button.
UINT MouseDoubleClickMessage(int qtButton);

// Delivers a Qt key, mouse or wheel event to the window as its messages; true when the event
// was one of those and the window took it (keys: when a handler returned non-zero).
bool ForwardInput(CWnd* window, QEvent& event);

// Sends the messages to the window; returns true when any was handled (non-zero result).
bool SendMessages(CWnd* window, const std::vector<WindowMessage>& messages);

// The Qt key of a virtual-key code (0 for none).
int QtKeyOfVirtualKey(UINT virtualKey);

// How the input of a widget reaches core (BindWidget).
enum class WidgetRole {
    // A view: its widget forwards its own input (ForwardInput); only focus is tracked here.
    View,
    // A control (edit, list, button): every key and button goes to its CWnd; what core leaves
    // to the default is played into the widget again (DeliverDefaultKey) or let through.
    Control,
    // A frame or pane: keys and clicks on it and on child widgets without a window of their
    // own pass PreTranslateMessage of the window and its parents first (accelerators, a
    // bar's key rules); what that leaves goes on to the widget as usual.
    Container,
};
// Names the core window of a widget, for the application's input filter.
void BindWidget(QWidget* widget, CWnd* window, WidgetRole role);
// The core window bound to the widget or its nearest bound ancestor, and that widget.
CWnd* BoundWindowOf(QWidget* widget, WidgetRole* role = nullptr, QWidget** boundWidget = nullptr);

// The window system's handling of a message that core left to the default, for the message
// the filter is translating: the native event goes on to its widget.
void LetNativeEventThrough(UINT message);
// Plays a key-down, key-up or character message into the widget as the Qt key event it stands
// for (a control's default handling); the filter lets that event pass.
void DeliverDefaultKey(QWidget* widget, UINT message, WPARAM wParam, bool textInput);

// The application's input filter: key and mouse-button events aimed at windows of the
// framework become messages for the core window that owns the focus (keys) or the widget
// under the mouse (buttons), so that PreTranslateMessage, accelerators and handlers all run
// in core. Installed while a Qt window backend exists.
class CInputFilter : public QObject {
    Q_OBJECT
public:
    explicit CInputFilter(QObject* parent = nullptr);
    ~CInputFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TranslateKey(QWidget* widget, QEvent& event);
    bool TranslateButton(QWidget* widget, QEvent& event);
    bool ShortcutIsAccelerator(QWidget* widget, QEvent& event);
};

}  // namespace fwqt
