#include "framework/qt/QtDialogHost.h"

#include "framework/core/Dialog.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

namespace fwqt {

namespace {

const char* const ResultProperty = "trelvoResult";

// The modeless form, shown and hidden as the dialog's window.
class ModelessPeer : public IWindowPeer {
public:
    ModelessPeer(CDialog& dialog, QWidget* parent) : Form(new CQtDialogForm(dialog, parent, true)) {}
    ~ModelessPeer() override { Destroy(); }

    void SetText(const CString& text) override
    {
        if (Form)
            Form->setWindowTitle(ToQString(text));
    }
    void Show(int showCommand) override
    {
        if (!Form)
            return;
        if (showCommand == SW_HIDE) {
            Form->hide();
            return;
        }
        if (Form->isHidden())
            Form->LoadFromMembers();
        // The window system reads this when the window is mapped: a window the program opens
        // on its own (a run's messages) must not take the keyboard from the one the user works in.
        const bool keepKeyboard = showCommand == SW_SHOWNOACTIVATE;
        Form->setAttribute(Qt::WA_ShowWithoutActivating, keepKeyboard);
        if (QWindow* window = Form->windowHandle())
            window->setProperty("_q_showWithoutActivating", keepKeyboard);
        Form->show();
        Form->raise();
    }
    bool IsVisible() const override { return Form && Form->isVisible(); }
    // The dialog changed what it shows (progress, read-only values): the form takes it now.
    void Invalidate(bool) override
    {
        if (!Form)
            return;
        Form->RefreshShownFields();
        Form->update();
    }
    void UpdateNow() override
    {
        if (!Form)
            return;
        Form->RefreshShownFields();
        Form->repaint();
    }
    CSize GetClientSize() const override { return Form ? CSize{Form->width(), Form->height()} : CSize{}; }
    void SetFocus() override
    {
        if (Form)
            Form->activateWindow();
    }
    bool HasFocus() const override { return Form && Form->isActiveWindow(); }
    void Destroy() override
    {
        if (Form) {
            Form->hide();
            Form->deleteLater();
        }
        Form.clear();
    }

private:
    QPointer<CQtDialogForm> Form;
};


// The program's main window while it is shown.
QWidget* ShownMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// The window the keyboard goes back to: the window a modal came from while it is shown, else the
// nearest window it came from in turn (a box whose dialog closed with it), else the main window.
QWidget* ShownOwner(QWidget* owner)
{
    for (QWidget* w = owner; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->isVisible())
            return w;
    return ShownMainWindow();
}

// For the time a modal window runs: as it closes, the window it came from takes the keyboard
// back. Asked when that window is no longer blocked, which comes before the modal window is
// unmapped: without a window manager X leaves the keyboard to no window once the window holding
// it is unmapped, and a request after that carries the time of the click or key that closed the
// modal, older than that change, so X ignores it.
// The keyboard the modal window had, and also none: a box answered inside a dialog that closes
// with it gives the keyboard to the dialog, and the dialog is gone before the window system says
// it has it. A keyboard the user took to another window of the program stays there.
class KeyboardBackToOwner : public QObject {
public:
    KeyboardBackToOwner(QWidget* owner, QWidget& modal)
        : Owner(owner ? owner->window() : nullptr), Modal(&modal)
    {
        if (Owner && Owner->windowHandle())
            Owner->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::WindowUnblocked || !Owner || !Modal || !ModalHadKeyboard())
            return false;
        if (QWidget* back = ShownOwner(Owner))
            back->activateWindow();
        return false;
    }

private:
    bool ModalHadKeyboard() const
    {
        const QWindow* focus = QGuiApplication::focusWindow();
        return !focus || focus == Modal->windowHandle() || !focus->isVisible();
    }

    QPointer<QWidget> Owner;
    QPointer<QWidget> Modal;
};

// The window a new window belongs to: the one the user works in, or, while no window of the
// program has the keyboard (between a dialog that closed and the next one, without a window
// manager), the main window, as the desktop the program comes from has it.
QWidget* Owner()
{
    // A window closed a moment ago may still be the active one until the window system says who
    // has the keyboard now.
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    return ShownMainWindow();
}

}  // namespace

QWidget* CQtDialogHost::Parent() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return Owner();
}

int CQtDialogHost::RunModal(CDialog& dialog)
{
    if (auto* file = dynamic_cast<CFileDialog*>(&dialog))
        return RunFileDialog(*file);
    if (!dialog.OnInitDialog())
        return IDCANCEL;
    CQtDialogForm form(dialog, Parent());
    if (dialog.ShownSize.cx > 0 && dialog.ShownSize.cy > 0)
        form.resize(dialog.ShownSize.cx, dialog.ShownSize.cy);
    if (BeforeModal)
        BeforeModal(form);
    const KeyboardBackToOwner back(form.parentWidget(), form);
    const int result = form.exec();
    dialog.ShownSize = {form.width(), form.height()};
    if (result == QDialog::Accepted)
        return IDOK;
    return result == QDialog::Rejected ? IDCANCEL : result;
}

QString ToQtFileFilter(const CString& filter)
{
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i].trimmed();
        if (label.isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns = patterns.simplified();
        // Qt reads the patterns from the last parentheses of the text; keep a label that
        // already ends with them as it is.
        if (label.endsWith(QLatin1Char(')')) && label.contains(QStringLiteral("(") + patterns + QStringLiteral(")")))
            filters << label;
        else
            filters << label + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    return filters.join(QStringLiteral(";;"));
}

int CQtDialogHost::RunFileDialog(CFileDialog& dialog)
{
    dialog.OnInitDialog();
    QFileDialog chooser(Parent());
    const QString title = ToQString(dialog.m_title);
    if (!title.isEmpty())
        chooser.setWindowTitle(title);
    if (!dialog.m_initialFolder.IsEmpty())
        chooser.setDirectory(ToQString(dialog.m_initialFolder));
    if (dialog.m_pickFolder) {
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (dialog.IsOpenDialog()) {
        chooser.setAcceptMode(QFileDialog::AcceptOpen);
        chooser.setFileMode(dialog.m_allowMultiSelect || (dialog.m_flags & OFN_ALLOWMULTISELECT)
                                ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.setFileMode(QFileDialog::AnyFile);
        // The program asks before replacing where it wants to; the chooser asks only when told.
        chooser.setOption(QFileDialog::DontConfirmOverwrite, !(dialog.m_flags & OFN_OVERWRITEPROMPT));
    }
    const QString filter = ToQtFileFilter(dialog.m_filter);
    if (!filter.isEmpty())
        chooser.setNameFilters(filter.split(QStringLiteral(";;")));
    QString ext = ToQString(dialog.m_defaultExt);
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (!ext.isEmpty())
        chooser.setDefaultSuffix(ext);
    // A name with wildcards ("*.trv") is a filter hint, not a name to preselect.
    const QString name = ToQString(dialog.m_fileName);
    if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        chooser.selectFile(name);
    if (BeforeModal)
        BeforeModal(chooser);
    const KeyboardBackToOwner back(chooser.parentWidget(), chooser);
    if (chooser.exec() != QDialog::Accepted)
        return IDCANCEL;
    const QStringList chosen = chooser.selectedFiles();
    if (chosen.isEmpty())
        return IDCANCEL;
    dialog.m_pathsText = ToCString(chosen.join(QLatin1Char('\n')));
    return IDOK;
}

QMessageBox* MakeMessageBox(const CString& text, const CString& caption, UINT type, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(ToQString(caption));
    // Texts carry model names and paths: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(ToQString(text));
    // Ctrl+C copies the box's title and text, as the desktop the program comes from does, so
    // that a message can be pasted into a note or a fault report.
    auto* copy = new QShortcut(QKeySequence::Copy, box);
    QObject::connect(copy, &QShortcut::activated, box, [box] {
        QGuiApplication::clipboard()->setText(box->windowTitle() + QStringLiteral("\n\n") + box->text()
                                              + QStringLiteral("\n"));
    });
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    struct Button {
        QMessageBox::StandardButton Standard;
        int Id;
    };
    std::vector<Button> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box->addButton(buttons[i].Standard);
        b->setProperty(ResultProperty, buttons[i].Id);
        if (i == (defaultIndex < buttons.size() ? defaultIndex : 0))
            box->setDefaultButton(b);
        if (buttons[i].Id == IDCANCEL || buttons.size() == 1)
            box->setEscapeButton(b);
    }
    return box;
}

int MessageBoxResult(QMessageBox& box)
{
    if (QAbstractButton* clicked = box.clickedButton()) {
        const QVariant id = clicked->property(ResultProperty);
        if (id.isValid())
            return id.toInt();
    }
    // Closed without a button (only possible where an escape button exists).
    if (QAbstractButton* escape = box.escapeButton())
        return escape->property(ResultProperty).toInt();
    return IDCANCEL;
}

int CQtDialogHost::MessageBox(const CString& text, const CString& caption, UINT type)
{
    std::unique_ptr<QMessageBox> box(MakeMessageBox(text, caption, type, Parent()));
    if (BeforeModal)
        BeforeModal(*box);
    const KeyboardBackToOwner back(box->parentWidget(), *box);
    box->exec();
    return MessageBoxResult(*box);
}

std::unique_ptr<IWindowPeer> CQtDialogHost::CreateModeless(CDialog& dialog)
{
    // CDialog::Create calls OnInitDialog once the window exists.
    return std::make_unique<ModelessPeer>(dialog, Owner());
}

void CQtDialogHost::Beep(UINT)
{
    QApplication::beep();
}

}  // namespace fwqt
