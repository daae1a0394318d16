/*
 * Tests ensure_webview2 and install_runtime against fake tools. PowerShell is a fake whose
 * download copies the fake program in as the bootstrapper, and the bootstrapper runs a script set
 * by each test. Outside Windows, osslsigncode is faked so that the trust check passes or fails.
 * Registry state is set through the test registry, so a runtime is present, missing or unreadable
 * as each case needs.
 */
#include "webview_runtime/ensure_webview2.hpp"

#include "deps/powershell.hpp"
#include "platform/program_lookup.hpp"
#include "platform/registry_text.hpp"
#include "shell/webview2_registration.hpp"
#include "support/text.hpp"
#include "testing/fake_tools.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace vantorin::webview_runtime {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::vector<std::string>>;

TEST(FailureText, NamesTheDownloadPage) {
  EXPECT_EQ(failure_text(),
            "Não consegui instalar o Microsoft WebView2 automaticamente.\n\nInstale manualmente em:\n"
            "https://developer.microsoft.com/microsoft-edge/webview2/\n\nDepois rode este instalador de novo.");
}

// A fake PowerShell whose "download" copies the fake tool in as the bootstrapper; the bootstrapper
// and (on Linux) osslsigncode are scripted per test.
struct InstallRuntimeTest : ::testing::Test {
  testing::SandboxProfile profile;
  testing::FakeTools tools{VANTORIN_FAKE_TOOL};
  // The apostrophe puts a quote character into every path handed to the fake tools.
  fs::path temp = profile.temp / "it's";
  fs::path bootstrapper = temp / "MicrosoftEdgeWebview2Setup.exe";
  // The per-user version value at the third place, cleared in SetUp so that no earlier value there
  // counts as a registered runtime.
  testing::SavedRegistryValue user_version{platform::RegistryRoot::current_user,
                                           std::string(shell::runtime_version_places[2].key), "pv"};

  void SetUp() override {
    fs::create_directories(temp);
    // Program lookup is pointed at the fake tools folder, so a tool that was not added, as in
    // NoPowerShellAtAllFails, cannot be resolved.
    platform::override_system_program_dirs({tools.dir.path});
    user_version.clear();
  }
  void TearDown() override { platform::clear_system_program_dirs_override(); }

  void powershell_downloads(int code = 0) {
    // The fake copies itself to the bootstrapper path and then exits with `code`. With 1 the copy
    // still happens, which is why DownloadFailedMeansNoBootstrapper checks that install_runtime
    // removed it.
    tools.add("powershell", fmt::format("copy {} {}\nexit {}\n", VANTORIN_FAKE_TOOL,
                                        path_to_text(bootstrapper), code));
  }
  void bootstrapper_script(std::string_view script) {
    // The bootstrapper is a copy of the fake program, so its script sits beside it under the same
    // stem with the .fake extension.
    testing::write_file(temp / "MicrosoftEdgeWebview2Setup.fake", script);
  }
  Calls bootstrapper_calls() const { return testing::fake_tool_calls(bootstrapper); }
};

TEST_F(InstallRuntimeTest, ARegisteredRuntimeNeedsNothing) {
  testing::put_registry_value(shell::runtime_version_places[2].root, shell::runtime_version_places[2].key, "pv",
                              platform::encode_sz("120.0.1.2"));
  powershell_downloads();
  EXPECT_TRUE(ensure_webview2(true));  // returns: no box, no exit
  EXPECT_TRUE(tools.calls("powershell").empty());
}

#ifndef _WIN32
// A registry file that cannot be parsed is reported as what it is: nothing is downloaded, and the
// error names the file.
TEST_F(InstallRuntimeTest, AnUnreadableRegistryIsNoMissingRuntime) {
  powershell_downloads();
  testing::write_file(profile.registry_file, "{ not json");
  const auto ensured = ensure_webview2(true);
  ASSERT_FALSE(ensured);
  // The chain names the registry file, which shows that registry_fault passed the open error on
  // instead of treating it as not found.
  EXPECT_EQ(ensured.error().chain(), "lendo o registro " + path_to_text(profile.registry_file) + ": JSON inválido");
  EXPECT_TRUE(tools.calls("powershell").empty());
  EXPECT_EQ(testing::read_file(profile.registry_file), "{ not json");
}
#endif

// The fixture clears the user value, and a key that does not exist is no fault.
TEST_F(InstallRuntimeTest, NoRegistryFaultWhereTheRuntimeIsSimplyMissing) { EXPECT_FALSE(registry_fault()); }

TEST_F(InstallRuntimeTest, DownloadFailedMeansNoBootstrapper) {
  powershell_downloads(1);
  EXPECT_FALSE(install_runtime(temp));
  ASSERT_EQ(tools.calls("powershell").size(), 1u);
  // The single call got exactly the arguments built from the download script for this bootstrapper
  // path.
  EXPECT_EQ(tools.calls("powershell")[0],
            deps::powershell_args(deps::download_script(bootstrapper_url, bootstrapper)));
  EXPECT_TRUE(bootstrapper_calls().empty());
  // The copy made by the failing download is deleted by install_runtime all the same.
  EXPECT_FALSE(fs::exists(bootstrapper));
}

TEST_F(InstallRuntimeTest, NoPowerShellAtAllFails) {
  EXPECT_FALSE(install_runtime(temp));
}

#ifndef _WIN32
// The stand-in's trust check asks osslsigncode, which is faked here.
TEST_F(InstallRuntimeTest, AVerifiedBootstrapperRunsAndTheRuntimeCounts) {
  // A registry file holding the runtime, which the bootstrapper puts in place.
  const fs::path installed = profile.home / "installed.json";
  // The runtime value is written, then its registry file is moved aside as installed.json. The
  // bootstrapper's script copies it back, so the runtime appears only once the bootstrapper has
  // run.
  testing::put_registry_value(platform::RegistryRoot::local_machine, shell::runtime_version_places[1].key, "pv",
                              platform::encode_sz("120.0.5.6"));
  fs::copy_file(profile.registry_file, installed);
  fs::remove(profile.registry_file);

  powershell_downloads();
  tools.add("osslsigncode", "exit 0\n");
  bootstrapper_script(fmt::format("copy {} {}\nexit 0\n", installed.string(), profile.registry_file.string()));

  EXPECT_TRUE(install_runtime(temp));
  EXPECT_EQ(bootstrapper_calls(), (Calls{{"/silent", "/install"}}));
  EXPECT_FALSE(fs::exists(bootstrapper));
  // The version now comes from the local-machine place that the bootstrapper restored.
  EXPECT_EQ(shell::webview2_version(), "120.0.5.6");
}

TEST_F(InstallRuntimeTest, ABootstrapperThatSucceedsWithoutRegisteringFails) {
  powershell_downloads();
  tools.add("osslsigncode", "exit 0\n");
  bootstrapper_script("exit 0\n");
  EXPECT_FALSE(install_runtime(temp));
  // The bootstrapper ran once and exited with 0, yet with no version registered install_runtime
  // reports failure.
  EXPECT_EQ(bootstrapper_calls().size(), 1u);
  EXPECT_FALSE(fs::exists(bootstrapper));
}

TEST_F(InstallRuntimeTest, AFailingBootstrapperFails) {
  powershell_downloads();
  tools.add("osslsigncode", "exit 0\n");
  bootstrapper_script("exit 1\n");
  EXPECT_FALSE(install_runtime(temp));
  // An exit of 1 fails before the registry is even consulted, because the && in install_runtime
  // stops there.
  EXPECT_EQ(bootstrapper_calls().size(), 1u);
}
#endif

TEST_F(InstallRuntimeTest, ABootstrapperWhoseSignatureFailsIsDeletedUnstarted) {
#ifndef _WIN32
  tools.add("osslsigncode", "exit 1\n");
#endif  // on Windows the fake is unsigned, so the system's check refuses it
  powershell_downloads();
  bootstrapper_script("exit 0\n");
  EXPECT_FALSE(install_runtime(temp));
  // The trust check failed, so the bootstrapper was never started and recorded no calls.
  EXPECT_TRUE(bootstrapper_calls().empty());
  EXPECT_FALSE(fs::exists(bootstrapper));
}

}  // namespace
}  // namespace vantorin::webview_runtime
