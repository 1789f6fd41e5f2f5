#pragma once
// Where modal dialogs, modeless dialogs and message boxes are shown. The Qt backend installs a
// host that builds forms from DialogForm; tests and batch runs use HeadlessDialogHost, which
// never blocks.
//
// What a host must do:
// - RunModal: call dialog.OnInitDialog(), show the form of dialog.DescribeFields (file dialogs:
//   a file chooser), on OK write the edited values into the members and call OnAccept (keep the
//   dialog up while it refuses); return IDOK, IDCANCEL or the button id.
// - MessageBox: show text with caption and the buttons/icon of 'type'; return the button id.
// - CreateModeless: make the dialog's window (hidden) and return its peer; Apply calls
//   dialog.OnApply().

#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/WindowPeers.h"

class CDialog;

// A scripted answer that does not fit the dialog shown.
class DialogScriptError : public std::runtime_error {
 public:
  explicit DialogScriptError(const std::string& what) : std::runtime_error(what) {}
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual int RunModal(CDialog& dialog) = 0;
  virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;
  virtual std::unique_ptr<IWindowPeer> CreateModeless(CDialog& dialog) = 0;
  // The system's short sound; a host without one stays silent.
  virtual void Beep(UINT /*type*/) {}

  // The host in use; a process-wide headless host when none was installed.
  static DialogHost& Active();
  // Installs a host (not owned); null goes back to the process-wide headless host.
  static void SetActive(DialogHost* host);
  // Batch runs: the process-wide headless host becomes the active one and writes every
  // message box's text to standard error.
  static void UseBatchHost();
};

// The beep of the active host.
BOOL MessageBeep(UINT type);

// Installs a host for a scope and puts the previous one back.
class ScopedDialogHost {
 public:
  explicit ScopedDialogHost(DialogHost& host);
  ~ScopedDialogHost();
  ScopedDialogHost(const ScopedDialogHost&) = delete;
  ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

 private:
  DialogHost* m_previous;
};

class HeadlessDialogHost : public DialogHost {
 public:
  using Values = std::vector<std::pair<std::string, CString>>;

  // Script steps, taken in order by the dialogs shown. A dialog step names the dialog class it
  // expects; message-box steps are taken only by message boxes (a box without a step gets its
  // default button).
  void ExpectOk(const CString& dialogClass, Values values = {});
  void ExpectCancel(const CString& dialogClass);
  void ExpectResult(const CString& dialogClass, int result, Values values = {});
  void ExpectMessageBox(int answer);
  bool ScriptDone() const;
  void ClearScript();

  // Batch mode: every message box text also goes to standard error.
  void SetEchoToStderr(bool on);

  struct Record {
    enum class Kind { Dialog, MessageBox, Modeless, Beep };
    Kind kind;
    CString name;  // dialog class, or message text
    CString caption;
    UINT type = 0;
    int result = 0;
  };
  // Read them while no other thread shows dialogs.
  const std::vector<Record>& Records() const { return m_records; }
  void ClearRecords();

  // The button a message box of this type answers by default.
  static int DefaultButton(UINT type);

  // Without a dialog step: Cancel, recorded. A dialog step for another class, a value for a
  // member the dialog does not describe, a value that does not fit, or a message-box step at
  // the head of the script: DialogScriptError (the dialog's members stay as they were).
  int RunModal(CDialog& dialog) override;
  int MessageBox(const CString& text, const CString& caption, UINT type) override;
  std::unique_ptr<IWindowPeer> CreateModeless(CDialog& dialog) override;
  void Beep(UINT type) override;

 private:
  struct Step {
    bool messageBox = false;
    CString dialogClass;
    int result = 0;
    Values values;
  };
  // A modeless dialog of a secondary UI thread may be made while the GUI thread shows a box.
  mutable std::recursive_mutex m_mutex;
  std::deque<Step> m_script;
  std::vector<Record> m_records;
  bool m_echo = false;
};
