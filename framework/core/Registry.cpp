#include "framework/core/Registry.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, std::string, std::vector<BYTE>>;
using Section = std::map<std::string, Value>;
using Tree = std::map<std::string, Section>;

// Section and value names: characters that the INI syntax uses are written as %XX.
std::string EncodeName(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool edge = (i == 0 || i + 1 == s.size()) && c == ' ';
    if (c == '%' || c == '=' || c == '[' || c == ']' || c == ';' || c == '#' || c == '"' || c < 0x20 || edge) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodeName(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string QuoteString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

Value ParseValue(const std::string& raw) {
  const std::string v = Trimmed(raw);
  if (!v.empty() && v.front() == '"') {
    std::string out;
    for (size_t i = 1; i < v.size(); ++i) {
      const char c = v[i];
      if (c == '"') break;
      if (c == '\\' && i + 1 < v.size()) {
        const char e = v[++i];
        out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
      } else {
        out += c;
      }
    }
    return out;
  }
  if (v.rfind("@Binary(", 0) == 0 && v.back() == ')') {
    std::vector<BYTE> data;
    const std::string hex = v.substr(8, v.size() - 9);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return v;  // not ours: keep the text
      data.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return data;
  }
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec == std::errc() && end == v.data() + v.size() && !v.empty()) return n;
  return v;  // a hand-written bare text
}

std::string FormatValue(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&value)) return QuoteString(*s);
  const auto& data = std::get<std::vector<BYTE>>(value);
  std::string out = "@Binary(";
  char buf[3];
  for (BYTE b : data) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out + ")";
}

Tree ParseFile(const fs::path& path) {
  Tree tree;
  std::ifstream in(path, std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    const std::string t = Trimmed(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = DecodeName(t.substr(1, t.size() - 2));
      tree[section];
      continue;
    }
    const size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    tree[section][DecodeName(Trimmed(t.substr(0, eq)))] = ParseValue(t.substr(eq + 1));
  }
  return tree;
}

std::string Serialize(const Tree& tree) {
  std::ostringstream out;
  bool first = true;
  for (const auto& [name, values] : tree) {
    if (values.empty()) continue;
    if (!first) out << '\n';
    first = false;
    out << '[' << EncodeName(name) << "]\n";
    for (const auto& [key, value] : values) out << EncodeName(key) << '=' << FormatValue(value) << '\n';
  }
  return out.str();
}

// The file a settings write lands in: links are followed, so settings kept in another folder
// (a dotfiles repository) through a link stay there and the link stays. A link that another
// user planted in a sticky folder everyone may write to is not followed (the kernel's rule for
// the links it follows itself): false.
bool ResolveSettingsTarget(fs::path path, fs::path& resolved) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      resolved = path;
      return true;
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) &&
        st.st_uid != ::geteuid() && st.st_uid != dir.st_uid)
      return false;
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) return false;
    path = link.is_absolute() ? link : folder / link;
  }
  return false;
}

// Writes beside the target and renames over it, so a crash never leaves half a file.
bool WriteAtomically(const fs::path& asked, const std::string& text) {
  fs::path path;
  if (!ResolveSettingsTarget(asked, path)) return false;
  // Settings never replace what is not a settings file (a FIFO, a device, a folder).
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return false;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::string tmpl = (path.parent_path() / (path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Private when new; a file the user gave another mode keeps it.
  const mode_t mode = exists ? (existing.st_mode & 0666) : 0600;
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmpl.c_str(), path.c_str()) != 0) {
    ::unlink(tmpl.c_str());
    return false;
  }
  return true;
}

std::string SafeFileName(const CString& s) {
  std::string out = s.str();
  for (char& c : out)
    if (c == '/') c = '_';
  return out;
}

}  // namespace

struct Registry::Store {
  std::mutex mutex;
  fs::path path;
  // Every write renames a new file into place, so the inode tells a changed file even when
  // the modification time has coarse steps.
  struct Stamp {
    ino_t inode = 0;
    timespec mtime{};
    off_t size = 0;
    bool operator==(const Stamp& o) const {
      return inode == o.inode && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && size == o.size;
    }
  };
  Stamp stamp;
  bool loaded = false;
  Tree tree;

  // Only a regular file is read: a FIFO would hold the program until something writes to it.
  static bool StampOf(const fs::path& p, Stamp& out) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = Stamp{st.st_ino, st.st_mtim, st.st_size};
    return true;
  }

  // Reloads when the file changed on disk (another process, or a hand edit).
  void Refresh(const fs::path& current) {
    Stamp now;
    if (!StampOf(current, now)) {
      tree.clear();
      loaded = true;
      path = current;
      stamp = Stamp{};
      return;
    }
    if (loaded && current == path && now == stamp) return;
    tree = ParseFile(current);
    path = current;
    stamp = now;
    loaded = true;
  }

  const Value* Find(const char* section, const char* value) const {
    auto s = tree.find(section ? section : "");
    if (s == tree.end()) return nullptr;
    auto v = s->second.find(value ? value : "");
    return v == s->second.end() ? nullptr : &v->second;
  }

  bool Save() {
    if (!WriteAtomically(path, Serialize(tree))) {
      loaded = false;  // re-read what is really on disk next time
      return false;
    }
    if (!StampOf(path, stamp)) loaded = false;
    return true;
  }
};

Registry::Registry(const CString& company, const CString& product)
    : m_company(company), m_product(product), m_store(std::make_unique<Store>()) {}

Registry::~Registry() = default;

fs::path Registry::SettingsFolder() {
  if (const char* dir = std::getenv("TRELVO_SETTINGS_DIR"); dir && *dir) return fs::path(dir);
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return fs::path(xdg);
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config";
  return fs::current_path();
}

fs::path Registry::FilePath() const {
  fs::path folder = SettingsFolder();
  if (!m_company.IsEmpty()) folder /= SafeFileName(m_company);
  const std::string product = m_product.IsEmpty() ? std::string("Trelvo") : SafeFileName(m_product);
  return folder / (product + ".ini");
}

CString Registry::KeyPath(const char* section, const char* value) const {
  CString key = "Software/";
  if (!m_company.IsEmpty()) key += m_company + "/";
  key += m_product;
  key.AppendFormat("/%s/%s", section ? section : "", value ? value : "");
  return key;
}

int Registry::GetInt(const char* section, const char* value, int defaultValue) const {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  const Value* v = m_store->Find(section, value);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

CString Registry::GetString(const char* section, const char* value, const char* defaultValue) const {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  const Value* v = m_store->Find(section, value);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? CString(*s) : CString(defaultValue ? defaultValue : "");
}

bool Registry::GetBinary(const char* section, const char* value, std::vector<BYTE>& data) const {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  const Value* v = m_store->Find(section, value);
  const auto* b = v ? std::get_if<std::vector<BYTE>>(v) : nullptr;
  data = b ? *b : std::vector<BYTE>();
  return b != nullptr;
}

bool Registry::Has(const char* section, const char* value) const {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  return m_store->Find(section, value) != nullptr;
}

bool Registry::WriteInt(const char* section, const char* value, int data) {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  m_store->tree[section ? section : ""][value ? value : ""] = data;
  return m_store->Save();
}

bool Registry::WriteString(const char* section, const char* value, const char* data) {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  m_store->tree[section ? section : ""][value ? value : ""] = std::string(data ? data : "");
  return m_store->Save();
}

bool Registry::WriteBinary(const char* section, const char* value, const std::vector<BYTE>& data) {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  m_store->tree[section ? section : ""][value ? value : ""] = data;
  return m_store->Save();
}

bool Registry::Delete(const char* section, const char* value) {
  std::lock_guard lock(m_store->mutex);
  m_store->Refresh(FilePath());
  auto s = m_store->tree.find(section ? section : "");
  if (s == m_store->tree.end() || !s->second.erase(value ? value : "")) return true;
  return m_store->Save();
}
