#include "tests/support/Sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <system_error>

namespace trelvo::test {

namespace {

std::optional<std::string> Get(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// Unique per process and per sandbox, so that parallel test processes never share one.
std::filesystem::path FreshFolder(const std::string& prefix)
{
    static int count = 0;
    std::filesystem::path dir = std::filesystem::temp_directory_path()
                                / ("trelvo_" + prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::unique_ptr<Sandbox>& CurrentSandbox()
{
    static std::unique_ptr<Sandbox> current;
    return current;
}

}  // namespace

Sandbox::Sandbox(const std::string& prefix, Folders folders, bool settingsAtRoot)
    : m_root(FreshFolder(prefix)),
      m_settings(settingsAtRoot ? m_root : m_root / "settings"),
      m_oldSettings(Get("TRELVO_SETTINGS_DIR")),
      m_oldData(Get("TRELVO_DATA_DIR")),
      m_data(folders == SettingsAndData)
{
    std::filesystem::create_directories(m_settings);
    ::setenv("TRELVO_SETTINGS_DIR", m_settings.c_str(), 1);
    if (m_data)
        ::setenv("TRELVO_DATA_DIR", DataDir().c_str(), 1);
}

Sandbox::~Sandbox()
{
    Restore("TRELVO_SETTINGS_DIR", m_oldSettings);
    if (m_data)
        Restore("TRELVO_DATA_DIR", m_oldData);
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

std::filesystem::path Sandbox::Folder(const std::string& name) const
{
    std::filesystem::path p = m_root / name;
    std::filesystem::create_directories(p);
    return p;
}

void SandboxEnvironment::SetUp()
{
    // A binary may register more than one: the earlier sandbox must restore the variables
    // before the next one sets them, or its restore would unset them again.
    CurrentSandbox().reset();
    CurrentSandbox() = std::make_unique<Sandbox>(m_prefix, m_folders, m_settingsAtRoot);
}

void SandboxEnvironment::TearDown()
{
    CurrentSandbox().reset();
}

Sandbox& SandboxEnvironment::Current()
{
    return *CurrentSandbox();
}

}  // namespace trelvo::test
