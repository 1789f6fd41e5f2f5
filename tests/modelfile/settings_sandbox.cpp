// The settings store of the test run is an empty folder of its own.
#include "tests/support/Sandbox.h"

namespace {

const auto* const g_sandbox = ::testing::AddGlobalTestEnvironment(
    new trelvo::test::SandboxEnvironment("modelfile_settings", trelvo::test::Sandbox::SettingsOnly));

}  // namespace
