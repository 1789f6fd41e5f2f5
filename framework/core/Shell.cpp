#include "framework/core/Shell.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
ShellLauncher g_launcher;

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The opener may run for long; reap it without making the caller wait. Where no thread can
  // be had (a limit on threads), it is left to be reaped when the program ends.
  try {
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  } catch (const std::system_error&) {
  }
  return true;
}

bool Launch(const std::vector<std::string>& argv, CString* error) {
  ShellLauncher launcher;
  {
    std::lock_guard lock(g_mutex);
    launcher = g_launcher;
  }
  const bool ok = launcher ? launcher(argv) : SpawnDetached(argv);
  if (!ok && error) *error = CString("Cannot start ") + argv.front().c_str() + ".";
  return ok;
}

}  // namespace

void SetShellLauncher(ShellLauncher launcher) {
  std::lock_guard lock(g_mutex);
  g_launcher = std::move(launcher);
}

bool ShellOpenPath(const CString& path, CString* error) {
  std::error_code ec;
  const fs::path p(path.str());
  if (path.IsEmpty() || !fs::exists(p, ec)) {
    if (error) *error = "The file " + path + " does not exist.";
    return false;
  }
  // Absolute, so a name beginning with '-' can never be taken for an option.
  const fs::path abs = fs::absolute(p, ec).lexically_normal();
  return Launch({"xdg-open", abs.string()}, error);
}

bool ShellOpenWith(const CString& program, const CString& path, CString* error) {
  std::error_code ec;
  const fs::path p(path.str());
  if (program.IsEmpty() || path.IsEmpty() || !fs::exists(p, ec)) {
    if (error) *error = "The file " + path + " does not exist.";
    return false;
  }
  return Launch({program.str(), fs::absolute(p, ec).lexically_normal().string()}, error);
}

bool ShellShowInFolder(const CString& path, CString* error) {
  std::error_code ec;
  const fs::path abs = fs::absolute(fs::path(path.str()), ec).lexically_normal();
  const fs::path folder = fs::is_directory(abs, ec) ? abs : abs.parent_path();
  return ShellOpenPath(CString(folder.string()), error);
}

bool ShellOpenUrl(const CString& url, CString* error) {
  bool allowed = false;
  for (const char* scheme : {"http://", "https://", "mailto:"}) {
    const int n = static_cast<int>(std::char_traits<char>::length(scheme));
    if (url.GetLength() > n && url.Left(n).CompareNoCase(scheme) == 0) allowed = true;
  }
  for (char c : url.str())
    if (static_cast<unsigned char>(c) < 0x20) allowed = false;
  if (!allowed) {
    if (error) *error = "Not a web or mail address: " + url;
    return false;
  }
  return Launch({"xdg-open", url.str()}, error);
}

namespace {

// Runs a short program and waits for it (at most a few seconds): TRUE when it exits with 0.
bool RunAndWait(const std::vector<std::string>& argv) {
  ShellLauncher launcher;
  {
    std::lock_guard lock(g_mutex);
    launcher = g_launcher;
  }
  if (launcher) return launcher(argv);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file URI; every byte but the unreserved ones and '/' escaped (dbus-send splits arrays at
// commas, so they must not stay bare).
std::string FileUri(const fs::path& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

std::vector<fs::path> XdgDirs(const char* homeVar, const char* homeDefault, const char* dirsVar,
                              const char* dirsDefault) {
  std::vector<fs::path> out;
  const char* home = std::getenv(homeVar);
  if (home && *home) {
    out.emplace_back(home);
  } else if (const char* user = std::getenv("HOME")) {
    out.emplace_back(fs::path(user) / homeDefault);
  }
  const char* dirs = std::getenv(dirsVar);
  std::string list = dirs && *dirs ? dirs : dirsDefault;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = list.find(':', start);
    const std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) out.emplace_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::vector<fs::path> ApplicationDirs() {
  std::vector<fs::path> out;
  for (const fs::path& d : XdgDirs("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    out.push_back(d / "applications");
  return out;
}

// The [Desktop Entry] group's keys.
std::map<std::string, std::string> ReadDesktopEntry(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::ifstream in(file);
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!inEntry || eq == std::string::npos || line[0] == '#') continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    keys.emplace(key, value);
  }
  return keys;
}

// Exec split as the desktop entry rules quote it, field codes dropped ("%%" is a '%').
std::vector<std::string> ExecArguments(const std::string& exec) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, any = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ' || c == '\t') {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else if (c == '%' && i + 1 < exec.size()) {
      if (exec[++i] == '%') {
        current += '%';
        any = true;
      }
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

bool Listed(const std::string& list, const std::string& item) {
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = list.find(';', start);
    if (list.compare(start, (end == std::string::npos ? list.size() : end) - start, item) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

bool Usable(const std::map<std::string, std::string>& keys) {
  auto is = [&](const char* k) {
    const auto it = keys.find(k);
    return it != keys.end() && it->second == "true";
  };
  const auto type = keys.find("Type");
  return (type == keys.end() || type->second == "Application") && !is("Hidden") && keys.count("Exec");
}

std::vector<std::string> CommandOfDesktopId(const std::string& id) {
  for (const fs::path& dir : ApplicationDirs()) {
    // "vendor-name.desktop" may also live as "vendor/name.desktop".
    std::string nested = id;
    if (const size_t dash = nested.find('-'); dash != std::string::npos) nested[dash] = '/';
    for (const fs::path& file : {dir / id, dir / nested}) {
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) continue;
      const auto keys = ReadDesktopEntry(file);
      if (Usable(keys)) return ExecArguments(keys.at("Exec"));
    }
  }
  return {};
}

std::vector<fs::path> DesktopFiles() {
  std::vector<fs::path> files;
  for (const fs::path& dir : ApplicationDirs()) {
    std::error_code ec;
    std::vector<fs::path> here;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".desktop") here.push_back(e.path());
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }
  return files;
}

}  // namespace

bool ShellStartProgram(const std::vector<std::string>& argv, CString* error) {
  if (argv.empty() || argv.front().empty()) {
    if (error) *error = "Cannot start the program.";
    return false;
  }
  return Launch(argv, error);
}

bool ShellShowItemInFolder(const CString& path, CString* error) {
  std::error_code ec;
  const fs::path abs = fs::absolute(fs::path(path.str()), ec).lexically_normal();
  if (!fs::exists(abs, ec)) {
    if (error) *error = "The file " + path + " does not exist.";
    return false;
  }
  if (RunAndWait({"dbus-send", "--session", "--print-reply", "--reply-timeout=3000",
                  "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                  "org.freedesktop.FileManager1.ShowItems", "array:string:" + FileUri(abs), "string:"}))
    return true;
  return ShellShowInFolder(CString(abs.string()), error);
}

std::vector<std::string> DesktopDefaultApplication(const std::string& mimeType) {
  std::vector<fs::path> lists;
  for (const fs::path& d : XdgDirs("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg"))
    lists.push_back(d / "mimeapps.list");
  for (const fs::path& d : ApplicationDirs()) lists.push_back(d / "mimeapps.list");
  for (const fs::path& list : lists) {
    std::ifstream in(list);
    std::string line;
    bool defaults = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') {
        defaults = line.rfind("[Default Applications]", 0) == 0;
        continue;
      }
      if (!defaults || line.rfind(mimeType + "=", 0) != 0) continue;
      std::string ids = line.substr(mimeType.size() + 1);
      size_t start = 0;
      while (start < ids.size()) {
        const size_t end = ids.find(';', start);
        const std::string id = ids.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!id.empty())
          if (std::vector<std::string> command = CommandOfDesktopId(id); !command.empty()) return command;
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
  }
  // No default chosen: the first application that says it opens the type.
  for (const fs::path& file : DesktopFiles()) {
    const auto keys = ReadDesktopEntry(file);
    const auto mime = keys.find("MimeType");
    if (Usable(keys) && mime != keys.end() && Listed(mime->second, mimeType)) return ExecArguments(keys.at("Exec"));
  }
  return {};
}

std::vector<std::string> DesktopApplicationOfCategory(const std::string& category) {
  for (const fs::path& file : DesktopFiles()) {
    const auto keys = ReadDesktopEntry(file);
    const auto categories = keys.find("Categories");
    if (Usable(keys) && categories != keys.end() && Listed(categories->second, category))
      return ExecArguments(keys.at("Exec"));
  }
  return {};
}
