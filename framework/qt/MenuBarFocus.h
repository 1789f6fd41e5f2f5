#pragma once
// Keeps the menu bar from holding the keyboard once its menus are done. A menu opened with
// Alt+letter gives the bar the keyboard; when its item opens a window, the bar can still be the
// main window's focus when that window closes, and then every letter typed opens a menu by its
// mnemonic and runs what it finds there, where the user meant to type a command.

#include <QObject>
#include <QPointer>

#include <functional>

class QMenuBar;
class QWidget;

namespace fwqt {

class CMenuBarFocus : public QObject {
public:
    // `fallback` gives the widget to take the keyboard when the one the bar took it from is gone.
    CMenuBarFocus(QMenuBar& bar, std::function<QWidget*()> fallback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RememberWhereFrom(QWidget* old, QWidget* now);
    void GiveBackIfIdle();
    bool Idle() const;

    QMenuBar* Bar;
    std::function<QWidget*()> Fallback;
    QPointer<QWidget> Before;  // where the keyboard was when the bar took it
};

}  // namespace fwqt
