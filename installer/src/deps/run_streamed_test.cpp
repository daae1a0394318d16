/*
 * Runs `run_streamed` and `winget_install` on copies of the fake tool, with an in-memory app host
 * that records each event. Most checks read the records back through `logged_lines`, optionally
 * for one stream only. Every run made through `run` is logged under the "git" step. Tests that
 * change the system program folders or `PATH` restore them themselves, so later tests see the
 * usual lookup.
 */
#include "deps/run_streamed.hpp"

#include "deps/winget.hpp"
#include "platform/program_lookup.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "deps/testdata/long_line.hpp"
#include "testing/fake_tools.hpp"
#include "testing/peak_memory.hpp"
#include "testing/recorded_log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using events::StepId;
using vantorin::testing::FakeTools;
using vantorin::testing::LoggedLine;
using vantorin::testing::logged_lines;

// Blocks the calling thread until the runner finishes, so the records can be read right after it
// returns.
Result<std::uint32_t> run(const shell::AppHandle& app, std::string program,
                          std::vector<std::string> args) {
  return runtime::block_on(run_streamed(app, StepId::git, std::move(program), std::move(args)));
}

TEST(RunStreamed, LogsTheCommandThenEveryNonBlankLineOfBothStreams) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  // Through the fake tool's escapes: stdout gets "a\r\nb\r\n" (CRLF ends a line),
  // "10%\r20%\r30%\n" (a lone CR ends one too), and three blank or all-space lines that are
  // dropped; stderr gets a line with two leading and two trailing blanks, and a raw 0xFF byte.
  const auto tool = tools.add("talker",
                              "out a\\r\\nb\\r\\n\n"
                              "err   lead and trail  \\n\n"
                              "out 10%\\r20%\\r30%\\n\n"
                              "out \\n   \\n\\n\n"
                              "err bad \\xff end\n"
                              "out no final LF\n"
                              "exit 1\n");
  const auto app = shell::memory::make_app();
  const std::string program = path_to_text(tool);
  // "two words" holds a blank, so the logged command cannot tell it from two arguments; the
  // recorded calls below show it stayed one.
  const auto code = run(app, program, {"two words", "x"});
  ASSERT_TRUE(code) << code.error().chain();
  // The tool ends with 1, and the runner still succeeds, because it only reports the code.
  EXPECT_EQ(*code, 1u);

  const auto lines = logged_lines(app);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), (LoggedLine{"git", "info", "$ " + program + " two words x"}));
  EXPECT_THAT(logged_lines(app, "stdout"), ElementsAre("a", "b", "10%", "20%", "30%", "no final LF"));
  // Trailing blanks are cut and leading ones kept, and the invalid byte becomes U+FFFD (EF BF BD).
  EXPECT_THAT(logged_lines(app, "stderr"), ElementsAre("  lead and trail", "bad \xEF\xBF\xBD end"));
  // That is 1 command line, 6 stdout lines and 2 stderr lines.
  EXPECT_EQ(lines.size(), 9u);
  // Each argument reached the child whole.
  EXPECT_THAT(tools.calls("talker"), ElementsAre(ElementsAre("two words", "x")));
}

TEST(RunStreamed, SilentChildLogsOnlyItsCommandLine) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  const auto tool = tools.add("quiet", "");
  const auto app = shell::memory::make_app();
  const auto code = run(app, path_to_text(tool), {});
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  // With no arguments the "$ {} {}" format still writes the blank after the program.
  EXPECT_THAT(logged_lines(app), ElementsAre(LoggedLine{"git", "info", "$ " + path_to_text(tool) + " "}));
}

TEST(RunStreamed, ProgramThatCannotStartIsAnErrorAfterTheCommandLine) {
  vantorin::testing::TempDir empty;
  // The empty folder becomes the only system folder, so the bare name below is found nowhere.
  platform::override_system_program_dirs({empty.path});
  const auto app = shell::memory::make_app();
  for (const std::string& program : {std::string("vantorin-no-such-tool"),
                                    path_to_text(empty.path / "missing.exe")}) {
    // The records of the previous program are cleared, so each pass sees only its own lines.
    shell::memory::clear_records(app);
    const auto code = run(app, program, {"--flag"});
    ASSERT_FALSE(code);
    // The error's own message is the added context, and its chain continues with the lookup or
    // start failure after ": ".
    EXPECT_EQ(code.error().message(), "não consegui iniciar " + program);
    EXPECT_THAT(code.error().chain(), StartsWith("não consegui iniciar " + program + ": "));
    // The command line is logged before the start is tried, so it is the only record.
    EXPECT_THAT(logged_lines(app), ElementsAre(LoggedLine{"git", "info", "$ " + program + " --flag"}));
  }
  platform::clear_system_program_dirs_override();
}

TEST(RunStreamed, BareNamesAreFoundInTheSystemFolders) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  tools.add("powershell", "out from the system folder\n");
  platform::override_system_program_dirs({tools.dir.path});
  const auto app = shell::memory::make_app();
  const auto code = run(app, "powershell", {"-Command", "x"});
  // The override is restored before the asserts, which would otherwise return first and leave it
  // set for later tests.
  platform::clear_system_program_dirs_override();
  ASSERT_TRUE(code);
  EXPECT_THAT(logged_lines(app), ElementsAre(LoggedLine{"git", "info", "$ powershell -Command x"},
                                             LoggedLine{"git", "stdout", "from the system folder"}));
}

TEST(RunStreamed, DrainsLargeOutputOnBothStreamsWithoutAnApplication) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  const auto tool = tools.add("flood", "big 800000\nexit 0\n");
  // No app, so nothing is logged; the test passes when the runner drains 800000 bytes on each
  // stream and returns.
  const auto code =
      runtime::block_on(run_streamed(std::nullopt, StepId::git, path_to_text(tool), {}));
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
}

TEST(RunStreamed, DeliversLinesInOrderPerStreamUnderLoad) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  // The same numbered lines go to both streams, so line n must match on stdout and stderr.
  const auto tool = tools.add("flood", "big 200000\n");
  const auto app = shell::memory::make_app();
  ASSERT_TRUE(run(app, path_to_text(tool), {}));
  const auto out = logged_lines(app, "stdout");
  const auto err = logged_lines(app, "stderr");
  ASSERT_EQ(out.size(), err.size());
  // Each line is about 70 bytes, so 200000 bytes give close to 3000 lines, well over this floor.
  ASSERT_GT(out.size(), 2000u);
  for (std::size_t n = 0; n < out.size(); ++n) {
    ASSERT_THAT(out[n], StartsWith("line " + std::to_string(n) + " "));
    ASSERT_EQ(err[n], out[n]);
  }
}

// Compares what arrives, piece by piece, with the units of the fake tool's long line, generating
// them as it goes instead of holding the line.
struct LongLineCheck {
  std::uint64_t next_unit = 0;
  // Units are generated only until they cover the next piece, and the matched prefix is erased, so
  // this stays at most one piece plus one unit long.
  std::string expected;  // generated and not yet matched
  std::uint64_t bytes = 0;
  std::size_t pieces = 0;
  std::size_t largest = 0;
  std::string fault;
  void take(const std::string& piece) {
    ++pieces;
    bytes += piece.size();
    largest = std::max(largest, piece.size());
    // After the first mismatch only the counters go on, which keeps the first fault's number.
    if (!fault.empty()) return;
    while (expected.size() < piece.size()) expected += vantorin::testing::long_line_unit(next_unit++);
    if (expected.compare(0, piece.size(), piece) != 0) {
      fault = "piece " + std::to_string(pieces) + " is not the next part of the line";
    }
    expected.erase(0, piece.size());
  }
};

// A child that prints a gigabyte without a line break: the line arrives as pieces of at most
// 64 KiB, each cut at a character boundary, in order and together the whole line, while the
// runner's memory stays bounded. The host keeps none of the events; the check reads them as they
// are sent.
TEST(RunStreamed, AGigabyteInOneLineArrivesInBoundedPiecesAndBoundedMemory) {
  // 2^30 / 14 = 76695844 units, 1073741816 bytes.
  constexpr std::uint64_t units = (std::uint64_t{1} << 30) / 14;
  FakeTools tools(VANTORIN_FAKE_TOOL);
  const auto tool = tools.add("chatty", "line " + std::to_string(units) + "\n");
  const auto app = shell::memory::make_app();
  // The host keeps no copy of the events, so its memory does not grow with the gigabyte.
  shell::memory::keep_events(app, false);
  LongLineCheck check;
  std::size_t other_events = 0;
  // The line's units need no JSON escapes, and its key comes first: the piece is the text between
  // the two markers (a full JSON parse of a gigabyte would take most of the test's time).
  constexpr std::string_view head = R"({"line":")", tail = R"(","step":"git","stream":"stdout")";
  shell::memory::observe_events(app, [&](const shell::memory::RecordedEvent& event) {
    const std::string_view payload = event.payload;
    const auto end = payload.find(tail);
    if (event.name == "setup://log" && payload.starts_with(head) && end != std::string_view::npos) {
      check.take(std::string(payload.substr(head.size(), end - head.size())));
    } else {
      ++other_events;
    }
  });
  const auto before = vantorin::testing::peak_resident_bytes();
  const auto code = run(app, path_to_text(tool), {});
  const auto grown = vantorin::testing::peak_resident_bytes() - before;
  shell::memory::observe_events(app, nullptr);
  ASSERT_TRUE(code) << code.error().chain();
  EXPECT_EQ(*code, 0u);
  EXPECT_EQ(check.fault, "");
  EXPECT_EQ(check.bytes, units * 14);
  EXPECT_TRUE(check.expected.empty());
  EXPECT_LE(check.largest, 64u * 1024);
  // For 1073741816 bytes this is 16383: each piece holds at most 64 KiB, so there must be at least
  // that many.
  EXPECT_GE(check.pieces, check.bytes / (64 * 1024));
  EXPECT_EQ(other_events, 1u);  // the command line
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // A limit of 16 MiB, a small fraction of the gigabyte that passed through.
  EXPECT_LT(grown, std::uint64_t{16} << 20) << "the runner held on to the output";
#else
  (void)grown;
#endif
}

TEST(WingetInstall, AbsentWingetGivesFalseAndLogsNothing) {
  vantorin::testing::SandboxProfile profile;
  FakeTools tools(VANTORIN_FAKE_TOOL);
  // `PATH` holds only the fake tools' folder, and no winget has been added to it.
  vantorin::testing::ScopedEnv path("PATH", path_to_text(tools.dir.path));
  const auto app = shell::memory::make_app();
  const auto installed = runtime::block_on(winget_install(app, StepId::node, "OpenJS.NodeJS.LTS"));
  ASSERT_TRUE(installed);
  EXPECT_FALSE(*installed);
  // Not even a command line is recorded, although `run_streamed` logs one before it starts
  // anything, so nothing was run.
  EXPECT_TRUE(shell::memory::events(app).empty());
}

TEST(WingetInstall, RunsTheInstallCommandAndReadsItsExitCode) {
  vantorin::testing::SandboxProfile profile;
  FakeTools tools(VANTORIN_FAKE_TOOL);
  vantorin::testing::ScopedEnv path("PATH", path_to_text(tools.dir.path));
  // For "Good.Package" the first block prints a line, and the next "when" stops the script, which
  // then exits with 0. For "Bad.Package" only the second block runs and exits with 0x8A150014,
  // which is still nonzero on POSIX, where only its low byte 0x14 survives.
  const auto winget = tools.add("winget", "when Good.Package\nout Instalado\nwhen Bad\nexit 0x8A150014\n");
  const auto app = shell::memory::make_app();

  auto installed = runtime::block_on(winget_install(app, StepId::gh, "Good.Package"));
  ASSERT_TRUE(installed);
  EXPECT_TRUE(*installed);
  // The logged command holds the found winget path and the full flag list, followed by the child's
  // output.
  EXPECT_THAT(logged_lines(app),
              ElementsAre(LoggedLine{"gh", "info",
                                     "$ " + path_to_text(winget) +
                                         " install --id Good.Package -e --silent "
                                         "--accept-package-agreements --accept-source-agreements "
                                         "--disable-interactivity"},
                          LoggedLine{"gh", "stdout", "Instalado"}));
  installed = runtime::block_on(winget_install(app, StepId::gh, "Bad.Package"));
  ASSERT_TRUE(installed);
  EXPECT_FALSE(*installed);
  // Only the first call's arguments are checked in full; the second needs only to name its
  // package.
  EXPECT_THAT(tools.calls("winget"),
              ElementsAre(ElementsAre("install", "--id", "Good.Package", "-e", "--silent",
                                      "--accept-package-agreements", "--accept-source-agreements",
                                      "--disable-interactivity"),
                          ::testing::Contains("Bad.Package")));
}

}  // namespace
}  // namespace vantorin::deps
