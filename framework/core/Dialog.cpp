#include "framework/core/Dialog.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <typeinfo>

#include "framework/core/DialogHost.h"
#include "framework/core/NumberText.h"

CString DialogValueText(int v) { return CString(std::to_string(v)); }

CString DialogValueText(double v) { return CString(NumberText(v, 15)); }

bool DialogParseInt(const CString& text, int& out) {
  CString t = text;
  t.Trim();
  const std::string& s = t.str();
  const char* begin = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool DialogParseReal(const CString& text, double& out) {
  CString t = text;
  t.Trim();
  return ParseNumber(t.str(), out);
}

bool DialogParseCheck(const CString& text, bool& out) {
  CString t = text;
  t.Trim();
  for (const char* yes : {"1", "true", "yes", "on"})
    if (t.CompareNoCase(yes) == 0) return out = true, true;
  for (const char* no : {"0", "false", "no", "off"})
    if (t.CompareNoCase(no) == 0) return out = false, true;
  return false;
}

CString DialogField::GetText() const {
  if (auto p = std::get_if<int*>(&target)) return DialogValueText(**p);
  if (auto p = std::get_if<double*>(&target)) return DialogValueText(**p);
  if (auto p = std::get_if<float*>(&target)) return DialogValueText(static_cast<double>(**p));
  if (auto p = std::get_if<CString*>(&target)) return **p;
  if (auto p = std::get_if<bool*>(&target)) return **p ? "1" : "0";
  return CString();
}

bool DialogField::SetText(const CString& text, CString* error) const {
  // The field as the user sees it; scripts that set fields by name know which one they set.
  auto fail = [&](const char* why) {
    const CString shown = label.IsEmpty() ? CString(name.c_str()) : label;
    if (error) *error = CString(why) + " for " + shown + ": \"" + text + "\"";
    return false;
  };
  auto inRange = [&](double v) { return !hasRange || (v >= minimum && v <= maximum); };
  switch (kind) {
    case Kind::Integer: {
      int v = 0;
      if (!DialogParseInt(text, v)) return fail("not a whole number");
      if (!inRange(v)) return fail("out of range");
      if (auto p = std::get_if<int*>(&target)) **p = v;
      return true;
    }
    case Kind::Real: {
      double v = 0;
      if (!DialogParseReal(text, v)) return fail("not a number");
      if (!inRange(v)) return fail("out of range");
      if (auto p = std::get_if<double*>(&target)) **p = v;
      if (auto p = std::get_if<float*>(&target)) **p = static_cast<float>(v);
      return true;
    }
    case Kind::Text:
      if (auto p = std::get_if<CString*>(&target)) **p = text;
      return true;
    case Kind::Check: {
      bool v = false;
      if (!DialogParseCheck(text, v)) return fail("not a check value");
      if (auto p = std::get_if<int*>(&target)) **p = v ? 1 : 0;
      if (auto p = std::get_if<bool*>(&target)) **p = v;
      return true;
    }
    case Kind::Choice: {
      int v = -1;
      if (!DialogParseInt(text, v)) {
        for (size_t i = 0; i < choices.size(); ++i)
          if (choices[i].CompareNoCase(text) == 0) v = static_cast<int>(i);
      }
      if (v < 0 || static_cast<size_t>(v) >= choices.size()) return fail("not one of the choices");
      if (auto p = std::get_if<int*>(&target)) **p = v;
      return true;
    }
    case Kind::Table:
      return fail("a table takes rows and cells, not one value");
    case Kind::List:
    case Kind::Progress:
      return fail("shown only, not set");
  }
  return false;
}

const DialogTable::Column* DialogTable::FindColumn(const std::string& name) const {
  for (const Column& c : columns)
    if (c.name == name) return &c;
  return nullptr;
}

int DialogTable::ColumnIndex(const std::string& name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<size_t> DialogTable::ShownRows() const {
  const size_t n = rowCount ? rowCount() : 0;
  std::vector<size_t> rows;
  rows.reserve(rowFilter ? 0 : n);
  for (size_t r = 0; r < n; ++r)
    if (!rowFilter || rowFilter(r)) rows.push_back(r);
  return rows;
}

DialogField& DialogForm::Add(std::string name, CString label, DialogField::Kind kind) {
  DialogField f;
  f.name = std::move(name);
  f.label = std::move(label);
  f.kind = kind;
  m_fields.push_back(std::move(f));
  return m_fields.back();
}

DialogField& DialogForm::AddInteger(std::string name, CString label, int& member) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Integer);
  f.target = &member;
  return f;
}

DialogField& DialogForm::AddInteger(std::string name, CString label, int& member, int minimum, int maximum) {
  DialogField& f = AddInteger(std::move(name), std::move(label), member);
  f.hasRange = true;
  f.minimum = minimum;
  f.maximum = maximum;
  return f;
}

DialogField& DialogForm::AddReal(std::string name, CString label, double& member) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Real);
  f.target = &member;
  return f;
}

DialogField& DialogForm::AddReal(std::string name, CString label, float& member) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Real);
  f.target = &member;
  return f;
}

DialogField& DialogForm::AddText(std::string name, CString label, CString& member) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Text);
  f.target = &member;
  return f;
}

DialogField& DialogForm::AddFile(std::string name, CString label, CString& member, CString filter) {
  DialogField& f = AddText(std::move(name), std::move(label), member);
  f.browseFilter = std::move(filter);
  return f;
}

DialogField& DialogForm::AddCheck(std::string name, CString label, int& member) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Check);
  f.target = &member;
  return f;
}

DialogField& DialogForm::AddCheck(std::string name, CString label, bool& member) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Check);
  f.target = &member;
  return f;
}

DialogField& DialogForm::AddChoice(std::string name, CString label, int& index, std::vector<CString> choices) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Choice);
  f.target = &index;
  f.choices = std::move(choices);
  return f;
}

DialogField& DialogForm::AddList(std::string name, CString label, CLiveList& list) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::List);
  f.list = &list;
  f.readOnly = true;
  return f;
}

DialogField& DialogForm::AddProgress(std::string name, CString label, int& percent) {
  DialogField& f = Add(std::move(name), std::move(label), DialogField::Kind::Progress);
  f.target = &percent;
  f.hasRange = true;
  f.minimum = 0;
  f.maximum = 100;
  f.readOnly = true;
  return f;
}

const DialogField* DialogForm::Find(const std::string& name) const {
  for (const DialogField& f : m_fields)
    if (f.name == name) return &f;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId) { SetParent(parent); }

CDialog::~CDialog() = default;

int CDialog::DoModal() { return DialogHost::Active().RunModal(*this); }

CString CDialog::GetDialogClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Scripts name the class without its namespace.
  const size_t colons = name.rfind("::");
  if (colons != std::string::npos) name = name.substr(colons + 2);
  return CString(name);
}

BOOL CDialog::Create() {
  if (IsCreated()) return TRUE;
  auto peer = DialogHost::Active().CreateModeless(*this);
  if (!peer) return FALSE;
  AttachPeer(std::move(peer));
  if (!m_title.IsEmpty()) SetWindowText(m_title);
  OnInitDialog();
  return TRUE;
}

// ---------------------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(0, parent),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""),
      m_filter(filter ? filter : ""),
      m_flags(flags),
      m_allowMultiSelect((flags & OFN_ALLOWMULTISELECT) != 0),
      m_pathsText(fileName ? fileName : ""),
      m_open(openFileDialog) {}

void CFileDialog::DescribeFields(DialogForm& form) { form.AddText("Paths", m_title, m_pathsText); }

std::vector<CString> CFileDialog::GetPaths() const {
  std::vector<CString> paths;
  int start = 0;
  while (start >= 0) {
    CString p = m_pathsText.Tokenize("\n", start);
    if (!p.IsEmpty()) paths.push_back(p);
  }
  return paths;
}

CString CFileDialog::GetPathName() const {
  const auto paths = GetPaths();
  return paths.empty() ? CString() : paths.front();
}

CString CFileDialog::GetFolderPath() const {
  const CString first = GetPathName();
  if (m_pickFolder) return first;
  return CString(std::filesystem::path(first.str()).parent_path().string());
}

CFolderPickerDialog::CFolderPickerDialog(const char* folder, DWORD flags, CWnd* parent)
    : CFileDialog(TRUE, nullptr, nullptr, flags, nullptr, parent) {
  m_pickFolder = true;
  m_initialFolder = folder ? folder : "";
}
