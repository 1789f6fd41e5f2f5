#include "framework/core/Shell.h"

#include <filesystem>
#include <mutex>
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
  // The opener may run for long; reap it without making the caller wait.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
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
