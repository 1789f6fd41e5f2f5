#pragma once
// Dialog classes: plain classes with public members and DoModal, which hands the dialog to the
// active DialogHost. DescribeFields tells a generic form engine (and the headless script) which
// members to show and edit: numbers, texts, checks, choices and record tables, and which to
// show only: live lists of lines and progress.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/core/LiveList.h"
#include "framework/core/Wnd.h"

class DialogTable;

struct DialogField {
  enum class Kind { Integer, Real, Text, Check, Choice, Table, List, Progress };
  using Target = std::variant<std::monostate, int*, double*, float*, CString*, bool*>;

  std::string name;  // the member's name, used by scripts
  CString label;     // what the form shows
  Kind kind = Kind::Text;
  Target target;
  std::vector<CString> choices;  // Choice: the texts; the member holds the index
  bool hasRange = false;
  double minimum = 0, maximum = 0;
  bool readOnly = false;                // shown, never edited
  // Text fields holding a file path: the form adds a Browse button that opens a file chooser
  // with this filter (MFC's form "Text|*.ext|...||"); scripts set the text.
  CString browseFilter;
  std::shared_ptr<DialogTable> table;  // Table
  CLiveList* list = nullptr;           // List
  // Called as soon as the user changes the field, after the member took the value (a text
  // that does not fit leaves it as it was); the form then reloads its tables and the fields
  // it only shows (a choice that decides what a table shows, a result worked out at once).
  std::function<void()> onChange;

  // Text form of the member's value ("1"/"0" for checks, the index for choices).
  CString GetText() const;
  // Sets the member from text; FALSE (member unchanged, 'error' set) when the text does not
  // fit the field (not a number, out of range, unknown choice).
  bool SetText(const CString& text, CString* error = nullptr) const;
};

// The rows of a table as they are being edited: what a new-row hook reads and fills in.
class DialogTableRows {
 public:
  virtual ~DialogTableRows() = default;
  virtual size_t RowCount() const = 0;
  virtual CString Cell(size_t row, const std::string& column) const = 0;
  virtual bool SetCell(size_t row, const std::string& column, const CString& text) = 0;
};

// Rows of records with typed columns. Cells are read and written as text through the columns;
// a form reads only the rows it shows and writes only the cells that were edited.
class DialogTable {
 public:
  struct Column {
    std::string name;
    CString label;
    DialogField::Kind kind = DialogField::Kind::Text;
    std::vector<CString> choices;
    std::function<CString(size_t row)> get;
    std::function<bool(size_t row, const CString& text, CString* error)> set;
    bool readOnly = false;
    std::function<CString()> blank;  // a new record's cell; empty: "" for texts, else "0"
    // Set: a cell's text colour (0x00BBGGRR), or -1 for the style's own.
    std::function<int64_t(size_t row)> foreground = nullptr;
  };
  std::vector<Column> columns;
  std::function<size_t()> rowCount;
  std::function<void(size_t count)> resize;  // empty: the row count is fixed
  // Called for each row added by the user or a script (the program gives it its id).
  std::function<void(DialogTableRows& rows, size_t row)> newRow;
  // Only the rows it accepts are shown and edited; rows cannot then be added or deleted.
  std::function<bool(size_t row)> rowFilter;
  // After rows were deleted or added: row i becomes old row order[i], or a new record for npos.
  std::function<void(const std::vector<size_t>& order)> reorder;
  // The whole table kept and put back (a refused OK).
  std::function<std::shared_ptr<void>()> save;
  std::function<void(const std::shared_ptr<void>&)> restore;
  // Every other row on this background (0x00BBGGRR) when set; otherwise the style's own.
  bool alternateRows = false;
  uint32_t alternateBackground = 0;
  // Set: Ctrl+C on the table and a Copy button hand it the chosen rows (empty: none chosen).
  std::function<void(const std::vector<size_t>& rows)> copy;

  const Column* FindColumn(const std::string& name) const;
  int ColumnIndex(const std::string& name) const;
  bool CanResize() const { return resize && !rowFilter; }
  // The table's rows that show, in order (every row without a filter).
  std::vector<size_t> ShownRows() const;
};

// Text conversions shared by fields and table columns.
CString DialogValueText(int v);
CString DialogValueText(double v);
bool DialogParseInt(const CString& text, int& out);
bool DialogParseReal(const CString& text, double& out);
bool DialogParseCheck(const CString& text, bool& out);

template <class T>
class RecordTableBuilder {
 public:
  RecordTableBuilder(DialogTable& table, std::vector<T>& rows) : m_table(table), m_rows(rows) {}
  RecordTableBuilder& Column(std::string name, CString label, int T::*member,
                             DialogField::Kind kind = DialogField::Kind::Integer,
                             std::vector<CString> choices = {}) {
    std::vector<T>* rows = &m_rows;
    DialogTable::Column c{std::move(name), std::move(label), kind, std::move(choices), nullptr, nullptr, false, nullptr};
    c.get = [rows, member](size_t r) { return DialogValueText((*rows)[r].*member); };
    c.blank = [member] { return DialogValueText(T{}.*member); };
    c.set = [rows, member, kind, n = c.choices.size()](size_t r, const CString& t, CString* error) {
      int v = 0;
      bool b = false;
      if (kind == DialogField::Kind::Check ? DialogParseCheck(t, b) : DialogParseInt(t, v)) {
        if (kind == DialogField::Kind::Check) v = b ? 1 : 0;
        if (kind == DialogField::Kind::Choice && (v < 0 || static_cast<size_t>(v) >= n)) {
          if (error) *error = "choice out of range: " + t;
          return false;
        }
        (*rows)[r].*member = v;
        return true;
      }
      if (error) *error = "not a whole number: " + t;
      return false;
    };
    m_table.columns.push_back(std::move(c));
    return *this;
  }
  RecordTableBuilder& Column(std::string name, CString label, double T::*member) {
    std::vector<T>* rows = &m_rows;
    DialogTable::Column c{std::move(name), std::move(label), DialogField::Kind::Real, {}, nullptr, nullptr, false, nullptr};
    c.get = [rows, member](size_t r) { return DialogValueText((*rows)[r].*member); };
    c.blank = [member] { return DialogValueText(T{}.*member); };
    c.set = [rows, member](size_t r, const CString& t, CString* error) {
      double v = 0;
      if (!DialogParseReal(t, v)) {
        if (error) *error = "not a number: " + t;
        return false;
      }
      (*rows)[r].*member = v;
      return true;
    };
    m_table.columns.push_back(std::move(c));
    return *this;
  }
  // The last column added is shown only.
  RecordTableBuilder& ReadOnly() {
    m_table.columns.back().readOnly = true;
    return *this;
  }
  RecordTableBuilder& OnNewRow(std::function<void(DialogTableRows& rows, size_t row)> hook) {
    m_table.newRow = std::move(hook);
    return *this;
  }
  // Rows the user adds start as copies of `prototype` (a record in the model's units), so the
  // fields the table does not show are not left at the record type's own defaults.
  RecordTableBuilder& NewRecordsFrom(T prototype) {
    std::vector<T>* p = &m_rows;
    if (m_table.resize) m_table.resize = [p, prototype](size_t n) { p->resize(n, prototype); };
    m_table.reorder = [p, prototype](const std::vector<size_t>& order) {
      std::vector<T> out;
      out.reserve(order.size());
      for (size_t i : order) out.push_back(i < p->size() ? std::move((*p)[i]) : prototype);
      *p = std::move(out);
    };
    return *this;
  }
  RecordTableBuilder& ShowOnly(std::function<bool(const T& record)> keep) {
    std::vector<T>* rows = &m_rows;
    m_table.rowFilter = [rows, keep = std::move(keep)](size_t r) { return keep((*rows)[r]); };
    return *this;
  }
  RecordTableBuilder& Column(std::string name, CString label, CString T::*member) {
    std::vector<T>* rows = &m_rows;
    DialogTable::Column c{std::move(name), std::move(label), DialogField::Kind::Text, {}, nullptr, nullptr, false, nullptr};
    c.get = [rows, member](size_t r) { return (*rows)[r].*member; };
    c.blank = [member] { return T{}.*member; };
    c.set = [rows, member](size_t r, const CString& t, CString*) {
      (*rows)[r].*member = t;
      return true;
    };
    m_table.columns.push_back(std::move(c));
    return *this;
  }

 private:
  DialogTable& m_table;
  std::vector<T>& m_rows;
};

// The list of fields a dialog shows, in order.
class DialogForm {
 public:
  DialogField& AddInteger(std::string name, CString label, int& member);
  DialogField& AddInteger(std::string name, CString label, int& member, int minimum, int maximum);
  DialogField& AddReal(std::string name, CString label, double& member);
  DialogField& AddReal(std::string name, CString label, float& member);
  DialogField& AddText(std::string name, CString label, CString& member);
  // A path to an existing file, typed or chosen with Browse.
  DialogField& AddFile(std::string name, CString label, CString& member, CString filter);
  DialogField& AddCheck(std::string name, CString label, int& member);
  DialogField& AddCheck(std::string name, CString label, bool& member);
  DialogField& AddChoice(std::string name, CString label, int& index, std::vector<CString> choices);
  // Lines shown as they are appended.
  DialogField& AddList(std::string name, CString label, CLiveList& list);
  // A percentage shown as a bar.
  DialogField& AddProgress(std::string name, CString label, int& percent);
  template <class T>
  RecordTableBuilder<T> AddTable(std::string name, CString label, std::vector<T>& rows, bool resizable = true) {
    auto table = std::make_shared<DialogTable>();
    std::vector<T>* p = &rows;
    table->rowCount = [p] { return p->size(); };
    if (resizable) table->resize = [p](size_t n) { p->resize(n); };
    table->reorder = [p](const std::vector<size_t>& order) {
      std::vector<T> out;
      out.reserve(order.size());
      for (size_t i : order) out.push_back(i < p->size() ? std::move((*p)[i]) : T{});
      *p = std::move(out);
    };
    table->save = [p]() -> std::shared_ptr<void> { return std::make_shared<std::vector<T>>(*p); };
    table->restore = [p](const std::shared_ptr<void>& kept) { *p = *std::static_pointer_cast<std::vector<T>>(kept); };
    DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Table);
    f.table = table;
    return RecordTableBuilder<T>(*table, rows);
  }

  // The buttons under the fields: OK and Cancel (and Apply when modeless), a Close button
  // (windows that only show), or none (a window the program takes down). OkApplyCancel gives a
  // modal dialog an Apply button too: it stores the values and calls OnApply, the dialog stays.
  enum class Buttons { OkCancel, Close, None, OkApplyCancel };
  void SetButtons(Buttons buttons) { m_buttons = buttons; }
  Buttons GetButtons() const { return m_buttons; }

  const std::vector<DialogField>& Fields() const { return m_fields; }
  const DialogField* Find(const std::string& name) const;

  // A further closing button beside OK and Cancel: like OK it writes the members and asks the
  // dialog's acceptance, then DoModal returns `result` (a "Run" that stores and runs). Not 0
  // or 1: the form ends with those on Cancel and OK.
  struct ResultButton {
    int result = 0;
    CString label;
  };
  void AddResultButton(int result, CString label) { m_resultButtons.push_back({result, std::move(label)}); }
  const std::vector<ResultButton>& ResultButtons() const { return m_resultButtons; }

 private:
  DialogField& Add(std::string name, CString label, DialogField::Kind kind);
  std::vector<DialogField> m_fields;
  Buttons m_buttons = Buttons::OkCancel;
  std::vector<ResultButton> m_resultButtons;
};

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // Shows the dialog modally through the active host: IDOK or IDCANCEL (or another button id).
  virtual int DoModal();
  // The members the form shows; the base has none.
  virtual void DescribeFields(DialogForm& form) {}
  // Before showing: last chance to fill members.
  virtual BOOL OnInitDialog() { return TRUE; }
  // On OK, after the members took the edited values: FALSE (with a reason) keeps the dialog up.
  virtual bool OnAccept(CString* reason) { return true; }
  // The Apply button of a modeless dialog (or of a modal one that asks for it).
  virtual void OnApply() {}

  // The name scripts and records use: the dialog's class name (without namespace) by default.
  virtual CString GetDialogClassName() const;
  virtual CString GetDialogTitle() const { return m_title; }
  void SetDialogTitle(const CString& title) { m_title = title; }
  UINT GetTemplateId() const { return m_templateId; }

  // Modeless use: the window is made once, then shown and hidden.
  virtual BOOL Create();
  bool IsCreated() const { return GetPeer() != nullptr; }

  // The size the user left the modal window at, which its next showing takes (a dialog shown
  // again, as after a report it wrote, stays as the user made it); 0 x 0 before the first.
  CSize ShownSize;

 private:
  UINT m_templateId;
  CString m_title;
};

// The file-open and file-save dialogs. On IDOK the chosen paths are in GetPathName / GetPaths.
class CFileDialog : public CDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = 0, const char* filter = nullptr, CWnd* parent = nullptr);
  CString GetDialogClassName() const override { return "CFileDialog"; }
  void DescribeFields(DialogForm& form) override;

  BOOL IsOpenDialog() const { return m_open; }
  CString GetPathName() const;             // the first chosen path
  std::vector<CString> GetPaths() const;
  CString GetFolderPath() const;

  // Request: filled by the caller (MFC's filter form "Text|*.ext|...||").
  CString m_defaultExt;
  CString m_fileName;
  CString m_filter;
  CString m_initialFolder;
  CString m_title;
  DWORD m_flags;
  bool m_allowMultiSelect = false;
  bool m_pickFolder = false;
  // Result: the host writes the chosen paths here ('\n'-separated in the script field "Paths").
  CString m_pathsText;

 private:
  BOOL m_open;
};

// Folder selection.
class CFolderPickerDialog : public CFileDialog {
 public:
  explicit CFolderPickerDialog(const char* folder = nullptr, DWORD flags = 0, CWnd* parent = nullptr);
  CString GetDialogClassName() const override { return "CFolderPickerDialog"; }
};

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
