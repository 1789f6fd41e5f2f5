#pragma once
// A temporary folder of the test's own that the settings store (TRELVO_SETTINGS_DIR) and,
// when asked, the data folder of never-saved models (TRELVO_DATA_DIR) point into. The earlier
// values come back and the folder goes when the sandbox does.

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace trelvo::test {

class Sandbox {
public:
    enum Folders { SettingsOnly, SettingsAndData };

    // prefix names the folder under the temporary directory; settingsAtRoot points the
    // settings store at the folder itself instead of its "settings" subfolder.
    explicit Sandbox(const std::string& prefix, Folders folders = SettingsAndData, bool settingsAtRoot = false);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    const std::filesystem::path& SettingsDir() const { return m_settings; }
    std::filesystem::path DataDir() const { return m_root / "data"; }
    // A subfolder of the sandbox, made if missing.
    std::filesystem::path Folder(const std::string& name) const;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_settings;
    std::optional<std::string> m_oldSettings;
    std::optional<std::string> m_oldData;
    bool m_data;
};

// One sandbox for the whole run of a test binary, as a gtest environment.
class SandboxEnvironment : public ::testing::Environment {
public:
    explicit SandboxEnvironment(std::string prefix, Sandbox::Folders folders = Sandbox::SettingsAndData,
                                bool settingsAtRoot = false)
        : m_prefix(std::move(prefix)), m_folders(folders), m_settingsAtRoot(settingsAtRoot)
    {
    }
    void SetUp() override;
    void TearDown() override;
    // The sandbox of the run; valid between SetUp and TearDown.
    static Sandbox& Current();

private:
    std::string m_prefix;
    Sandbox::Folders m_folders;
    bool m_settingsAtRoot;
};

}  // namespace trelvo::test
