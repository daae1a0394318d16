/*
 * Tests the prerequisite installers end to end against fake programs. The fixture makes a sandbox
 * folder of fakes the whole PATH and the only system program folder. Each test scripts the fakes
 * it needs, such as winget, powershell, osslsigncode, git and gh, and runs an ensure_* coroutine
 * to completion with runtime::block_on. It then checks the result or error chain, the argument
 * lists each fake was started with, the files left behind and the lines logged to an in-memory
 * app. The Git cases follow the fallback through the release query, download, signature check,
 * silent install and deletion of the installer.
 */
#include "deps/prerequisites.hpp"

#include "deps/addresses.hpp"

#include "platform/program_lookup.hpp"
#include "platform/registry.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/code_signing.hpp"
#include "testing/fake_tools.hpp"
#include "testing/peak_memory.hpp"
#include "testing/test_child.hpp"
#include "testing/powershell_literals.hpp"
#include "testing/recorded_log.hpp"
#include "testing/registry_fixture.hpp"
#include "deps/tool_lookup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using vantorin::testing::FakeTools;
using vantorin::testing::LoggedLine;
using vantorin::testing::logged_lines;
using vantorin::testing::ScopedEnv;

// Spells out powershell_args's list by hand, so an expected call does not depend on the function
// it checks.
std::vector<std::string> powershell_call(std::string script) {
  return {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", std::move(script)};
}

// A sandbox profile whose PATH and system folders hold only the fake tools.
struct Prerequisites : ::testing::Test {
  vantorin::testing::SandboxProfile profile;
  // tools.add(name, script) gives a fake its script, and tools.calls(name) returns the argument
  // lists it was started with.
  FakeTools tools{VANTORIN_FAKE_TOOL};
  // PATH is only the fake folder, so find_in_path sees a tool only after a test adds it.
  ScopedEnv path{"PATH", path_to_text(tools.dir.path)};
  // VANTORIN_CLAUDE_BIN is unset while the fixture lives.
  ScopedEnv pinned{"VANTORIN_CLAUDE_BIN", std::nullopt};
  // In-memory app whose records logged_lines and shell::memory::events read back.
  shell::AppHandle app = shell::memory::make_app();
  // Read once at construction, before any test changes TMPDIR, TMP or TEMP.
  fs::path temp = fs::temp_directory_path();
  fs::path installer = temp / "vantorin-git-setup.exe";

  // The destructor undoes the override, so later tests see the real system folders again.
  Prerequisites() { platform::override_system_program_dirs({tools.dir.path}); }
  ~Prerequisites() override { platform::clear_system_program_dirs_override(); }

  // A fake Git installer waiting to be "downloaded" by the fake powershell.
  fs::path stage_installer(std::string_view script) {
    // Staged outside the download target, so the installer exists there only if the fake download
    // copies it.
    return vantorin::testing::install_fake_tool(tools.fake_tool, tools.dir.path / "staged",
                                                "vantorin-git-setup.exe", script);
  }
  // Must match download_script's output byte for byte for the address that the fake release query
  // answers.
  std::string download_script() const {
    return "$ProgressPreference='SilentlyContinue'; Invoke-WebRequest "
           "'https://example.test/Git-2.99.0-64-bit.exe' -OutFile '" + path_to_text(installer) + "'";
  }
  // The download copies staged to the installer path before exiting with download_exit, so a
  // nonzero exit must fail the step even though the file arrived.
  void fake_powershell_for_git(const fs::path& staged, int download_exit = 0) {
    tools.add("powershell", "when Invoke-RestMethod\nout https://example.test/Git-2.99.0-64-bit.exe\\n\n"
                            "when Invoke-WebRequest\ncopy " + path_to_text(staged) + " " +
                                path_to_text(installer) + "\nexit " + std::to_string(download_exit) + "\n");
  }
  // The installer's own script, beside where the download puts it.
  void script_installer(std::string_view script) {
    // Swaps the target's extension for .fake, so the script is in place before the download copies
    // the installer there.
    vantorin::testing::write_file(fs::path(installer).replace_extension(".fake"), script);
  }
  std::vector<std::vector<std::string>> installer_calls() const {
    // Empty when the installer was never started.
    return vantorin::testing::fake_tool_calls(installer);
  }
};

// winget succeeds and git is on PATH afterwards, so the only winget call names Git.Git and nothing
// is downloaded.
TEST_F(Prerequisites, GitFoundAfterWingetNeedsNoFallback) {
  tools.add("winget", "out ok\\n\n");
  tools.add("git", "");
  ASSERT_TRUE(runtime::block_on(ensure_git(app)));
  EXPECT_THAT(tools.calls("winget"), ElementsAre(Contains("Git.Git")));
  EXPECT_THAT(tools.calls("powershell"), IsEmpty());
}

// winget ends with 0 after putting the tool's folder on the user Path in the registry, which this
// program's own PATH does not show: the tool is found there, and nothing else is downloaded or run.
// Only exit code 0 counts: after a failed winget the fallback runs whatever the registry holds.
TEST_F(Prerequisites, ToolThatWingetPutOnTheRegistryPathIsFound) {
  // Keeps the user Path value and puts it back at scope exit, because the fake winget's path-add
  // writes to it.
  vantorin::testing::SavedRegistryValue saved(platform::RegistryRoot::current_user, "Environment", "Path");
  for (const std::string tool : {"git", "gh"}) {
    // Each tool gets a folder outside PATH, so only the registry Path can reveal it.
    const fs::path folder = tools.dir.path / ("installed-" + tool);
    const fs::path program = vantorin::testing::install_fake_tool(
        tools.fake_tool, folder, vantorin::testing::fake_tool_file_name(tool), "");
    tools.add("winget", "path-add " + path_to_text(folder) + "\n");
    // Neither lookup finds the tool before the run, so success can only come from reading the
    // registry Path after winget.
    ASSERT_FALSE(find_in_path(tool)) << tool;
    ASSERT_FALSE(find_in_registry_path(tool)) << tool;
    const auto done = runtime::block_on(tool == "git" ? ensure_git(app) : ensure_gh(app));
    ASSERT_TRUE(done) << tool << ": " << done.error().chain();
    EXPECT_EQ(find_in_registry_path(tool), program) << "winget did not put " << tool << " on the Path";
    EXPECT_THAT(tools.calls("powershell"), IsEmpty()) << tool;
    EXPECT_THAT(logged_lines(app, "info"), Not(Contains(HasSubstr("winget indisponível")))) << tool;
  }
  // The registry Path still holds both folders from the loop, so reaching the download failure
  // shows the registry is not read after a nonzero exit.
  tools.add("winget", "exit 1\n");
  tools.add("powershell", "exit 1\n");
  const auto done = runtime::block_on(ensure_git(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "download do Git falhou");
}

// A winget file that exists but cannot start ends the step with the start error, and the fallback
// is never tried.
TEST_F(Prerequisites, WingetThatCannotStartFailsWithoutFallback) {
  const auto winget = vantorin::testing::write_file(
      tools.dir.path / vantorin::testing::fake_tool_file_name("winget"), "not a program");
  const auto done = runtime::block_on(ensure_git(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(), "não consegui iniciar " + path_to_text(winget));
  EXPECT_THAT(tools.calls("powershell"), IsEmpty());
}

TEST_F(Prerequisites, GitDownloadFailure) {
  // The installer is copied into place, yet the download's exit 1 alone fails the step.
  fake_powershell_for_git(stage_installer(""), 1);
  const auto done = runtime::block_on(ensure_git(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "download do Git falhou");
}

// A download script that ends well but leaves no file is a failed download too, not a file that
// the trust check cannot find.
TEST_F(Prerequisites, GitDownloadThatLeftNoFile) {
  // The download exits 0 without copying anything.
  tools.add("powershell", "when Invoke-RestMethod\nout https://example.test/Git-2.99.0-64-bit.exe\\n\n"
                          "when Invoke-WebRequest\nexit 0\n");
  const auto done = runtime::block_on(ensure_git(app));
  ASSERT_FALSE(fs::exists(installer));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "download do Git falhou");
  // The missing file is reported before the trust check and before any start.
  EXPECT_THAT(installer_calls(), IsEmpty());
}

TEST_F(Prerequisites, UnsignedGitInstallerIsDeletedAndNeverRun) {
#ifndef _WIN32
  // The real check, against a CA that signed nothing here.
  fs::create_symlink(vantorin::testing::system_tool("osslsigncode"), tools.dir.path / "osslsigncode");
  const auto ca = vantorin::testing::make_test_signing_ca(tools.dir.path / "ca");
  ScopedEnv trust("VANTORIN_TRUST_CA", path_to_text(ca.ca_certificate));
#endif
  // The staged fake is unsigned, so the check fails on every platform.
  fake_powershell_for_git(stage_installer(""));
  const auto done = runtime::block_on(ensure_git(app));
  ASSERT_FALSE(done);
  EXPECT_THAT(done.error().message(), HasSubstr("não verificada"));
  // A failed check deletes the download and never starts it.
  EXPECT_FALSE(fs::exists(installer));
  EXPECT_THAT(installer_calls(), IsEmpty());
  // Only two info lines: the note and the echoed download command; the release query logs nothing.
  EXPECT_THAT(logged_lines(app, "info"),
              ElementsAre("winget indisponível — baixando o instalador oficial do Git…",
                          "$ powershell " + powershell_call(download_script())[0] + " " +
                              "-ExecutionPolicy Bypass -Command " + download_script()));
}

#ifndef _WIN32
// With the trust check answered by a fake osslsigncode, the installer itself is a fake that runs.
TEST_F(Prerequisites, GitFallbackDownloadsVerifiesRunsAndDeletesTheInstaller) {
  // An empty script makes the fake check pass.
  tools.add("osslsigncode", "");
  fake_powershell_for_git(stage_installer(""));
  script_installer("out Installing Git\\n\n");
  ASSERT_TRUE(runtime::block_on(ensure_git(app)));

  // The installer's log goes next to it in the temp folder and is passed with /LOG=.
  const std::string log = path_to_text(temp / "vantorin-git-setup.log");
  // Exactly two powershell runs: the release query, then the download of the address it answered.
  EXPECT_THAT(tools.calls("powershell"),
              ElementsAre(powershell_call(
                              "(Invoke-RestMethod "
                              "'https://api.github.com/repos/git-for-windows/git/releases/latest')."
                              "assets | Where-Object { $_.name -match '^Git-.*-64-bit\\.exe$' } | "
                              "Select-Object -First 1 -ExpandProperty browser_download_url"),
                          powershell_call(download_script())));
  // One check, against the system CA bundle path, on the downloaded file.
  EXPECT_THAT(tools.calls("osslsigncode"),
              ElementsAre(ElementsAre("verify", "-CAfile", "/etc/ssl/certs/ca-certificates.crt",
                                      "-in", path_to_text(installer))));
  EXPECT_THAT(installer_calls(), ElementsAre(ElementsAre("/VERYSILENT", "/NORESTART", "/CURRENTUSER",
                                                         "/NOICONS", "/LOG=" + log)));
  // Deleted after a successful install too.
  EXPECT_FALSE(fs::exists(installer));
  const auto lines = logged_lines(app);
  // Note, echoed download, echoed installer command, then the installer's own output logged as
  // stdout under the git step.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].line, "winget indisponível — baixando o instalador oficial do Git…");
  EXPECT_THAT(lines[1].line, StartsWith("$ powershell -NoProfile -ExecutionPolicy Bypass -Command "
                                        "$ProgressPreference='SilentlyContinue'; Invoke-WebRequest"));
  EXPECT_EQ(lines[2].line, "$ " + path_to_text(installer) +
                               " /VERYSILENT /NORESTART /CURRENTUSER /NOICONS /LOG=" + log);
  EXPECT_EQ(lines[3], (LoggedLine{"git", "stdout", "Installing Git"}));
}

TEST_F(Prerequisites, GitInstallerExitCodeIsTheError) {
  tools.add("osslsigncode", "");
  // git's row looks for the tool after winget, so an exit of 0 alone does not skip the fallback.
  tools.add("winget", "exit 0\n");  // winget "succeeds" but git is still not on this PATH
  fake_powershell_for_git(stage_installer(""));
  script_installer("exit 1\n");
  const auto done = runtime::block_on(ensure_git(app));
  ASSERT_FALSE(done);
  // The installer's exit code becomes the error, and the file is still deleted.
  EXPECT_EQ(done.error().chain(), "instalador do Git saiu com exit code: 1");
  EXPECT_FALSE(fs::exists(installer));
  EXPECT_EQ(installer_calls().size(), 1u);
}

// A minimal PE signed by a test CA, with VANTORIN_TRUST_CA naming that CA, passes the real
// osslsigncode check.
TEST_F(Prerequisites, SignedGitInstallerPassesTheRealTrustCheck) {
  fs::create_symlink(vantorin::testing::system_tool("osslsigncode"), tools.dir.path / "osslsigncode");
  const auto ca = vantorin::testing::make_test_signing_ca(tools.dir.path / "ca");
  ScopedEnv trust("VANTORIN_TRUST_CA", path_to_text(ca.ca_certificate));
  const fs::path unsigned_pe = tools.dir.path / "plain.exe";
  const fs::path signed_pe = tools.dir.path / "signed" / "vantorin-git-setup.exe";
  fs::create_directories(signed_pe.parent_path());
  vantorin::testing::write_minimal_pe(unsigned_pe);
  vantorin::testing::sign_with_test_ca(ca, unsigned_pe, signed_pe);
  fake_powershell_for_git(signed_pe);
  // Past the check, Linux cannot start a Windows program: the start error shows the check passed,
  // and the installer stays where it is.
  const auto done = runtime::block_on(ensure_git(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(), "não consegui iniciar " + path_to_text(installer));
  // After a start failure the installer is kept, unlike after a failed check or a finished run.
  EXPECT_TRUE(fs::exists(installer));
}
#endif

// A temporary folder and an answered address holding any of the five single quotes reach the
// download script as the same two whole strings, never as script text.
TEST_F(Prerequisites, GitDownloadKeepsQuotesOfThePathAndTheAddressInsideTheirStrings) {
  for (const auto& quote : vantorin::testing::powershell_single_quotes()) {
    SCOPED_TRACE(quote);
    // The folder name carries the quote; setting TMPDIR, TMP and TEMP makes temp_directory_path
    // return it on POSIX and on Windows.
    const fs::path folder = profile.temp / text_to_path("D" + quote + "Angelo");
    fs::create_directories(folder);
    ScopedEnv tmpdir("TMPDIR", path_to_text(folder)), tmp("TMP", path_to_text(folder)),
        temp_env("TEMP", path_to_text(folder));
    // The quotes surround a command, so an undoubled quote would split the string and leave the
    // command as script text.
    const std::string url = "https://example.test/Git" + quote + "; Remove-Item -Recurse ~; " + quote;
    // The download fails, so the step stops right after the download script is built.
    tools.add("powershell", "when Invoke-RestMethod\nout " + url + "\\n\n\nwhen Invoke-WebRequest\nexit 1\n");
    const auto done = runtime::block_on(ensure_git(app));
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().chain(), "download do Git falhou");
    const auto calls = tools.calls("powershell");
    ASSERT_FALSE(calls.empty());
    // The last call is the download, with the script as its fifth argument.
    ASSERT_EQ(calls.back().size(), 5u);
    // Recomputed because the fixture's installer path was taken before the temp variables changed.
    const std::string installer_text = path_to_text(fs::temp_directory_path() / "vantorin-git-setup.exe");
    EXPECT_NE(installer_text.find("D" + quote + "Angelo"), std::string::npos);
    // Parsing the script must give exactly three literals, the preference value, the address and
    // the path, each unchanged.
    EXPECT_EQ(vantorin::testing::powershell_literals(calls.back()[4]),
              (std::vector<std::string>{"SilentlyContinue", url, installer_text}));
  }
}

TEST_F(Prerequisites, GitInstallerUrlTakesOnlyASuccessfulHttpsAnswer) {
  struct Case {
    std::string script;
    std::string url;
  };
  const std::string fixed =
      "https://github.com/git-for-windows/git/releases/latest/download/Git-2.50.0-64-bit.exe";
  // Surrounding spaces and the CRLF are trimmed from an https answer; http, an uppercase scheme,
  // no output, or a valid line followed by exit 1 all give the fixed address.
  const Case cases[] = {
      {"out  https://example.test/Git-3-64-bit.exe \\r\\n\n", "https://example.test/Git-3-64-bit.exe"},
      {"out http://example.test/Git-3-64-bit.exe\\n\n", fixed},
      {"out HTTPS://example.test/x\\n\n", fixed},
      {"", fixed},
      {"out https://example.test/x\\n\nexit 1\n", fixed},
  };
  for (const auto& c : cases) {
    tools.add("powershell", c.script);
    EXPECT_EQ(runtime::block_on(git_installer_url()), c.url) << c.script;
  }
  // With no powershell program at all, the query cannot start and the fixed address is used.
  fs::remove(tools.dir.path / vantorin::testing::fake_tool_file_name("powershell"));
  EXPECT_EQ(runtime::block_on(git_installer_url()), fixed);
}

// A release query that answers without end, or with one huge line: PowerShell is ended once it has
// written a few KiB, and the Git step goes on with the fixed address.
TEST_F(Prerequisites, AnOversizedReleaseAnswerGivesTheFixedAddress) {
  const std::string fixed(git_fixed_download_url);
  // Once through the step first, so that what the runtime and the system set up on first use does
  // not count as the query's memory.
  tools.add("powershell", "exit 1\n");
  (void)runtime::block_on(ensure_git(app));
  // One fake answers without end and the other prints an address and then a huge line; both
  // outgrow git_release_answer_limit of 4 KiB.
  for (const char* answer : {"endless https://example.test/Git-3-64-bit.exe\\n", "out https://example.test/\nline 4000000"}) {
    SCOPED_TRACE(answer);
    // pid records the query's process id, so the test can check that the query was ended.
    tools.add("powershell", std::string("when Invoke-RestMethod\npid\n") + answer + "\nwhen Invoke-WebRequest\nexit 1\n");
    const auto before = vantorin::testing::peak_resident_bytes();
    const auto done = runtime::block_on(ensure_git(app));
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().chain(), "download do Git falhou");
    const auto calls = tools.calls("powershell");
    ASSERT_FALSE(calls.empty());
    // The download fell back to the fixed address.
    EXPECT_THAT(vantorin::testing::powershell_literals(calls.back()[4]), Contains(fixed));
    const auto query = tools.pid("powershell");
    ASSERT_TRUE(query);
    // The query process must be gone within 10 seconds, so it was ended and not left running.
    EXPECT_TRUE(vantorin::testing::poll_until([&] { return !vantorin::testing::process_running(*query); },
                                              std::chrono::seconds(10)))
        << "the query still runs";
    // Peak resident memory may grow by less than 16u << 20 bytes, that is 16 MiB, so the answer
    // was never held whole.
    EXPECT_LT(vantorin::testing::peak_resident_bytes() - before, 16u << 20);
  }
}

// A successful script is not enough: claude must be found afterwards, and a nonzero script exit is
// reported with its code.
TEST_F(Prerequisites, ClaudeScriptThenLookup) {
  tools.add("powershell", "when iex\nout Claude Code instalado\\n\n");
  auto done = runtime::block_on(ensure_claude(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "instalador terminou mas o `claude` não foi encontrado");
  EXPECT_THAT(tools.calls("powershell"), ElementsAre(powershell_call("irm https://claude.ai/install.ps1 | iex")));

  // Once a fake claude is on PATH, the same script makes the step pass.
  tools.add("claude", "");
  EXPECT_TRUE(runtime::block_on(ensure_claude(app)));

  tools.add("powershell", "exit 2\n");
  done = runtime::block_on(ensure_claude(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "instalador do Claude Code saiu com exit code: 2");
}

// With no winget, and with winget exiting 1, the step fails with the website address; exit 0
// succeeds though no node is on PATH, because node's row trusts the exit code.
TEST_F(Prerequisites, NodeComesOnlyFromWinget) {
  const std::string no_winget = "winget indisponível — instale o Node.js em https://nodejs.org";
  auto done = runtime::block_on(ensure_node(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), no_winget);
  // The missing-winget failure logs no events.
  EXPECT_THAT(shell::memory::events(app), IsEmpty());

  tools.add("winget", "exit 1\n");
  done = runtime::block_on(ensure_node(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), no_winget);

  tools.add("winget", "exit 0\n");
  EXPECT_TRUE(runtime::block_on(ensure_node(app)));
  EXPECT_THAT(tools.calls("winget").back(), Contains("OpenJS.NodeJS.LTS"));
  EXPECT_THAT(tools.calls("powershell"), IsEmpty());
}

TEST_F(Prerequisites, GhFoundAfterWinget) {
  // An empty script lets winget succeed, and gh is on PATH afterwards.
  tools.add("winget", "");
  tools.add("gh", "");
  ASSERT_TRUE(runtime::block_on(ensure_gh(app)));
  EXPECT_THAT(tools.calls("winget"), ElementsAre(Contains("GitHub.cli")));
}

// The note is logged first, then the step fails before powershell runs.
TEST_F(Prerequisites, GhWithoutLocalAppDataLogsThenFails) {
  ScopedEnv local("LOCALAPPDATA", std::nullopt);
  const auto done = runtime::block_on(ensure_gh(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "LOCALAPPDATA indefinido");
  EXPECT_THAT(logged_lines(app), ElementsAre(LoggedLine{
                                     "gh", "info",
                                     "winget indisponível/falhou — baixando o gh oficial (zip, sem admin)…"}));
  EXPECT_THAT(tools.calls("powershell"), IsEmpty());
}

// A failing script is one error; a script that succeeds without leaving bin\gh.exe is another,
// naming the expected path.
TEST_F(Prerequisites, GhScriptFailuresAndMissingExecutable) {
  const fs::path gh = profile.local_app_data / "Programs" / "gh" / "bin" / "gh.exe";
  tools.add("powershell", "err asset windows_amd64.zip nao encontrado\\n\nexit 1\n");
  auto done = runtime::block_on(ensure_gh(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "download/extração do gh falhou");

  tools.add("powershell", "out gh instalado\\n\n");
  done = runtime::block_on(ensure_gh(app));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chain(), "gh.exe não apareceu em " + path_to_text(gh));
  const auto calls = tools.calls("powershell");
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[1].size(), 5u);
  // The script creates the install folder under LOCALAPPDATA inside a single-quoted string.
  EXPECT_THAT(calls[1][4], HasSubstr("New-Item -ItemType Directory -Force '" +
                                     path_to_text(profile.local_app_data / "Programs" / "gh") + "'"));
}

// The gh copied into place is the unsigned fake tool, so the check fails and the error says PATH
// was not changed.
TEST_F(Prerequisites, UnsignedGhStaysOffThePath) {
#ifndef _WIN32
  fs::create_symlink(vantorin::testing::system_tool("osslsigncode"), tools.dir.path / "osslsigncode");
#endif
  const fs::path gh = profile.local_app_data / "Programs" / "gh" / "bin" / "gh.exe";
  tools.add("powershell", "copy " + path_to_text(tools.fake_tool) + " " + path_to_text(gh) + "\n");
  const auto done = runtime::block_on(ensure_gh(app));
  ASSERT_FALSE(done);
  EXPECT_THAT(done.error().message(), HasSubstr("não verificada; PATH não alterado"));
  // No logged line mentions PATH.
  for (const auto& logged : logged_lines(app)) EXPECT_THAT(logged.line, ::testing::Not(HasSubstr("PATH")));
#ifndef _WIN32  // the stand-in's user Path value was never written
  auto environment = platform::open_key(platform::RegistryRoot::current_user, "Environment",
                                        platform::RegistryAccess::read);
  ASSERT_TRUE(environment);
  const auto path_value = platform::read_value(*environment, "Path");
  ASSERT_TRUE(path_value);
  // The user Path value reads as absent, so nothing was written.
  EXPECT_FALSE(*path_value);
#endif
}

#ifndef _WIN32
// A signed gh is added to the user Path once; later runs say nothing about PATH, and a registry
// that cannot be read or written is logged on stderr.
TEST_F(Prerequisites, SignedGhGoesOnTheUserPathOnce) {
  fs::create_symlink(vantorin::testing::system_tool("osslsigncode"), tools.dir.path / "osslsigncode");
  const auto ca = vantorin::testing::make_test_signing_ca(tools.dir.path / "ca");
  ScopedEnv trust("VANTORIN_TRUST_CA", path_to_text(ca.ca_certificate));
  const fs::path unsigned_pe = tools.dir.path / "plain.exe";
  const fs::path signed_pe = tools.dir.path / "gh-signed.exe";
  vantorin::testing::write_minimal_pe(unsigned_pe);
  vantorin::testing::sign_with_test_ca(ca, unsigned_pe, signed_pe);
  // Windows always has the user's Environment key; the fresh stand-in registry gets it here.
  ASSERT_TRUE(platform::create_key(platform::RegistryRoot::current_user, "Environment"));
  const fs::path bin = profile.local_app_data / "Programs" / "gh" / "bin";
  tools.add("powershell", "out baixando gh_2.74.0_windows_amd64.zip\\n\ncopy " + path_to_text(signed_pe) +
                              " " + path_to_text(bin / "gh.exe") + "\n");

  ASSERT_TRUE(runtime::block_on(ensure_gh(app)));
  EXPECT_THAT(logged_lines(app), Contains(LoggedLine{"gh", "stdout", "baixando gh_2.74.0_windows_amd64.zip"}));
  // The last line reports the bin folder added to PATH.
  EXPECT_EQ(logged_lines(app).back(), (LoggedLine{"gh", "info", path_to_text(bin) + " adicionado ao PATH"}));

  // Already on the user PATH: nothing said about it.
  shell::memory::clear_records(app);
  ASSERT_TRUE(runtime::block_on(ensure_gh(app)));
  for (const auto& logged : logged_lines(app)) EXPECT_THAT(logged.line, ::testing::Not(HasSubstr("PATH")));

  // A registry that cannot be read or written is logged, and the step still succeeds.
  shell::memory::clear_records(app);
  // Makes the registry file unparseable.
  vantorin::testing::write_file(profile.registry_file, "{ not json");
  ASSERT_TRUE(runtime::block_on(ensure_gh(app)));
  EXPECT_THAT(logged_lines(app, "stderr"), ElementsAre(StartsWith("PATH não atualizado: ")));
}
#endif

}  // namespace
}  // namespace vantorin::deps
