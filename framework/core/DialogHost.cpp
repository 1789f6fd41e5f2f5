/*
 * Chooses the host that answers dialogs and message boxes, and implements the headless one, which
 * takes its answers from a queue of scripted steps. Expect calls append steps; RunModal and
 * MessageBox consume them from the front and record what was shown and answered. For a dialog step
 * other than Cancel, RunModal has the dialog describe its fields, snapshots them, applies the
 * step's texts and asks OnAccept; a failure puts the snapshot back and throws. The active host
 * pointer has its own mutex, separate from the one guarding each headless host's script and
 * records.
 */
#include "framework/core/DialogHost.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "framework/core/Dialog.h"
#include "framework/core/HeadlessPeers.h"

namespace {
// Null stands for the default headless host, so there is an active host even before SetActive is
// called.
DialogHost* g_host = nullptr;
std::mutex g_hostMutex;

HeadlessDialogHost& DefaultHost() {
  static HeadlessDialogHost host;
  return host;
}

// The members a dialog describes, kept so that a refused script can be undone.
struct FormSnapshot {
  // Both vectors get one entry per field, in form order, so one index serves them; fields without
  // a value or table get an empty placeholder.
  std::vector<CString> values;
  std::vector<std::shared_ptr<void>> tables;

  explicit FormSnapshot(const DialogForm& form) {
    for (const DialogField& f : form.Fields()) {
      const bool shownOnly = f.kind == DialogField::Kind::List || f.kind == DialogField::Kind::Progress;
      values.push_back(f.kind == DialogField::Kind::Table || shownOnly ? CString() : f.GetText());
      tables.push_back(f.table ? SaveTable(*f.table) : nullptr);
    }
  }

  void Restore(const DialogForm& form) const {
    size_t i = 0;
    for (const DialogField& f : form.Fields()) {
      if (f.table)
        RestoreTable(*f.table, tables[i]);
      else if (f.kind != DialogField::Kind::List && f.kind != DialogField::Kind::Progress)
        f.SetText(values[i]);
      ++i;
    }
  }

 private:
  using Cells = std::vector<std::vector<CString>>;

  static std::shared_ptr<void> SaveTable(const DialogTable& t) {
    // Both hooks are needed, because RestoreTable makes the same test to know whether it holds the
    // table's own copy or cell texts.
    if (t.save && t.restore) return t.save();
    auto cells = std::make_shared<Cells>();
    for (size_t r = 0; r < t.rowCount(); ++r) {
      std::vector<CString> row;
      for (const auto& c : t.columns) row.push_back(c.get(r));
      cells->push_back(std::move(row));
    }
    return cells;
  }

  static void RestoreTable(const DialogTable& t, const std::shared_ptr<void>& kept) {
    if (t.save && t.restore) return t.restore(kept);
    const Cells& cells = *std::static_pointer_cast<Cells>(kept);
    // The row count goes back first so that every saved row exists again before its cells are set.
    // A table without resize keeps its count, and the minimum keeps the loop inside it.
    if (t.resize) t.resize(cells.size());
    const size_t rows = std::min(cells.size(), t.rowCount());
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < t.columns.size(); ++c) t.columns[c].set(r, cells[r][c], nullptr);
  }
};

// A new-row hook of a script works on the table itself.
class DirectRows : public DialogTableRows {
 public:
  // Cells go through the column functions directly without looking at readOnly, so a hook can fill
  // columns the user cannot edit. An unknown column or row reads as empty text and refuses a
  // write.
  explicit DirectRows(const DialogTable& table) : m_table(table) {}
  size_t RowCount() const override { return m_table.rowCount(); }
  CString Cell(size_t row, const std::string& column) const override {
    const DialogTable::Column* c = m_table.FindColumn(column);
    return c && row < RowCount() ? c->get(row) : CString();
  }
  bool SetCell(size_t row, const std::string& column, const CString& text) override {
    const DialogTable::Column* c = m_table.FindColumn(column);
    return c && row < RowCount() && c->set(row, text, nullptr);
  }

 private:
  const DialogTable& m_table;
};

// Applies one scripted value: "Member", "Table.rows" or "Table[row].Column". Rows are counted
// as the form shows them (with a row filter, the shown rows only).
void ApplyValue(const DialogForm& form, const CString& dialogClass, const std::string& key, const CString& text) {
  auto error = [&](const std::string& why) {
    return DialogScriptError("dialog " + dialogClass.str() + ": " + why);
  };
  const size_t bracket = key.find('[');
  const size_t dot = key.find('.');
  // npos is the largest size_t, so the minimum picks whichever separator comes first:
  // "Rows[2].Gain" gives "Rows", and a key with neither gives the whole key, which the comparison
  // below takes as a plain member.
  const std::string fieldName = key.substr(0, std::min(bracket, dot));
  const DialogField* field = form.Find(fieldName);
  if (!field) throw error("it has no member \"" + fieldName + "\"");
  CString why;
  if (fieldName == key) {
    if (!field->SetText(text, &why)) throw error(why.str());
    return;
  }
  if (!field->table) throw error("member \"" + fieldName + "\" is not a table");
  DialogTable& table = *field->table;
  if (key == fieldName + ".rows") {
    int rows = 0;
    if (!DialogParseInt(text, rows) || rows < 0) throw error("row count \"" + text.str() + "\" is not a whole number");
    const size_t old = table.rowCount();
    if (!table.CanResize() || field->readOnly) {
      // Asking a fixed table for the count it already has is accepted and changes nothing.
      if (static_cast<size_t>(rows) != old) throw error("table \"" + fieldName + "\" has a fixed row count");
      return;
    }
    table.resize(static_cast<size_t>(rows));
    if (table.newRow) {
      DirectRows direct(table);
      // Only added rows reach the hook: going from 3 to 5 calls it for rows 3 and 4, and shrinking
      // calls it for none.
      for (size_t r = old; r < static_cast<size_t>(rows); ++r) table.newRow(direct, r);
    }
    return;
  }
  const size_t close = key.find(']', bracket);
  // The length test comes before key[close + 1] is read, so a key ending in "]" is rejected
  // without reading past its text.
  if (bracket == std::string::npos || close == std::string::npos || close + 1 >= key.size() || key[close + 1] != '.')
    throw error("\"" + key + "\" is not Table[row].Column");
  int row = -1;
  // Worked out anew for each value, so an earlier value of the same step that changes what the
  // filter accepts also changes the row numbers here. If the filter accepts rows 1 and 4, "[1]"
  // writes to row 4.
  const std::vector<size_t> shown = table.rowFilter ? table.ShownRows() : std::vector<size_t>();
  const size_t count = table.rowFilter ? shown.size() : table.rowCount();
  if (!DialogParseInt(CString(key.substr(bracket + 1, close - bracket - 1)), row) || row < 0 ||
      static_cast<size_t>(row) >= count)
    throw error("row of \"" + key + "\" is outside the table");
  const DialogTable::Column* column = table.FindColumn(key.substr(close + 2));
  if (!column) throw error("table \"" + fieldName + "\" has no column \"" + key.substr(close + 2) + "\"");
  if (column->readOnly || field->readOnly) throw error(key + ": the column is shown only");
  const size_t target = table.rowFilter ? shown[static_cast<size_t>(row)] : static_cast<size_t>(row);
  if (!column->set(target, text, &why)) throw error(key + ": " + why.str());
}

}  // namespace

DialogHost& DialogHost::Active() {
  std::lock_guard lock(g_hostMutex);
  // The lock covers reading the pointer, not the use of the host, so a host must outlive any call
  // still running on it.
  return g_host ? *g_host : DefaultHost();
}

void DialogHost::SetActive(DialogHost* host) {
  std::lock_guard lock(g_hostMutex);
  g_host = host;
}

void DialogHost::UseBatchHost() {
  DefaultHost().SetEchoToStderr(true);
  // Null makes Active fall back to the default host, whose echo was just switched on.
  SetActive(nullptr);
}

ScopedDialogHost::ScopedDialogHost(DialogHost& host) {
  std::lock_guard lock(g_hostMutex);
  // Nested scopes must end in reverse order, since each puts back the pointer it found.
  m_previous = g_host;
  g_host = &host;
}

ScopedDialogHost::~ScopedDialogHost() {
  std::lock_guard lock(g_hostMutex);
  g_host = m_previous;
}

bool HeadlessDialogHost::ScriptDone() const {
  std::lock_guard lock(m_mutex);
  return m_script.empty();
}

void HeadlessDialogHost::ClearScript() {
  std::lock_guard lock(m_mutex);
  m_script.clear();
}

void HeadlessDialogHost::SetEchoToStderr(bool on) {
  std::lock_guard lock(m_mutex);
  m_echo = on;
}

void HeadlessDialogHost::ClearRecords() {
  std::lock_guard lock(m_mutex);
  m_records.clear();
}

void HeadlessDialogHost::ExpectOk(const CString& dialogClass, Values values) {
  ExpectResult(dialogClass, IDOK, std::move(values));
}

void HeadlessDialogHost::ExpectCancel(const CString& dialogClass) { ExpectResult(dialogClass, IDCANCEL); }

void HeadlessDialogHost::ExpectResult(const CString& dialogClass, int result, Values values) {
  std::lock_guard lock(m_mutex);
  m_script.push_back(Step{false, dialogClass, result, std::move(values)});
}

void HeadlessDialogHost::ExpectMessageBox(int answer) {
  std::lock_guard lock(m_mutex);
  m_script.push_back(Step{true, CString(), answer, {}});
}

int HeadlessDialogHost::DefaultButton(UINT type) {
  static const std::vector<int> buttons[] = {
      {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
  const UINT set = type & MB_TYPEMASK;
  const std::vector<int>& b = set < 6 ? buttons[set] : buttons[0];
  // The default-button bits count in steps of 0x100: MB_YESNO with MB_DEFBUTTON2 gives index 1, so
  // IDNO. An unknown button set counts as OK alone, and an index past the set takes its first
  // button.
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < b.size() ? b[index] : b[0];
}

int HeadlessDialogHost::RunModal(CDialog& dialog) {
  const CString cls = dialog.GetDialogClassName();
  // Runs before the lock is taken and the script is examined, so message boxes shown while
  // initialising consume their steps ahead of this dialog's.
  dialog.OnInitDialog();
  std::lock_guard lock(m_mutex);
  // With no steps left the dialog counts as cancelled. A step of the wrong kind or class throws
  // and stays at the front of the queue.
  if (m_script.empty() || m_script.front().messageBox) {
    if (!m_script.empty())
      throw DialogScriptError("the script expects a message box, but dialog " + cls.str() + " was shown");
    m_records.push_back(Record{Record::Kind::Dialog, cls, dialog.GetDialogTitle(), 0, IDCANCEL});
    return IDCANCEL;
  }
  if (m_script.front().dialogClass != cls)
    throw DialogScriptError("the script expects dialog " + m_script.front().dialogClass.str() + ", but " +
                            cls.str() + " was shown");
  const Step step = m_script.front();
  // Removed before the values are tried, so a refused step is used up.
  m_script.pop_front();
  // A Cancel step skips its values and OnAccept; any other result, such as that of an added
  // button, is handled like OK.
  if (step.result != IDCANCEL) {
    DialogForm form;
    dialog.DescribeFields(form);
    const FormSnapshot before(form);
    try {
      // Applied in sequence, so a ".rows" entry must precede cells in the rows it adds.
      for (const auto& [key, text] : step.values) ApplyValue(form, cls, key, text);
      CString reason;
      if (!dialog.OnAccept(&reason))
        throw DialogScriptError("dialog " + cls.str() + " refused the scripted values: " + reason.str());
    } catch (...) {
      // Undoes the values already applied when a later one fails or OnAccept refuses; the rethrow
      // then leaves no record of the dialog.
      before.Restore(form);
      throw;
    }
  }
  m_records.push_back(Record{Record::Kind::Dialog, cls, dialog.GetDialogTitle(), 0, step.result});
  return step.result;
}

void HeadlessDialogHost::Beep(UINT type) {
  std::lock_guard lock(m_mutex);
  m_records.push_back(Record{Record::Kind::Beep, CString(), CString(), type, 0});
}

BOOL MessageBeep(UINT type) {
  DialogHost::Active().Beep(type);
  return TRUE;
}

int HeadlessDialogHost::MessageBox(const CString& text, const CString& caption, UINT type) {
  std::lock_guard lock(m_mutex);
  int answer = DefaultButton(type);
  // Unlike a dialog, a box the script does not expect next is no error: it gets its default button
  // and the waiting step stays. A scripted answer is not checked against the buttons shown.
  if (!m_script.empty() && m_script.front().messageBox) {
    answer = m_script.front().result;
    m_script.pop_front();
  }
  if (m_echo) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
  m_records.push_back(Record{Record::Kind::MessageBox, text, caption, type, answer});
  return answer;
}

std::unique_ptr<IWindowPeer> HeadlessDialogHost::CreateModeless(CDialog& dialog) {
  std::lock_guard lock(m_mutex);
  // Consumes no script step; the record carries result 0.
  m_records.push_back(Record{Record::Kind::Modeless, dialog.GetDialogClassName(), dialog.GetDialogTitle(), 0, 0});
  return std::make_unique<HeadlessWindowPeer>(&dialog);
}
