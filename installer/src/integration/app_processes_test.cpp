#include "integration/app_processes.hpp"

#include "platform/program_lookup.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <random>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;
using testing::TestChild;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

const fs::path test_process = fs::absolute(VANTORIN_TEST_PROCESS);

fs::path copy_test_process(const fs::path& destination) {
  fs::create_directories(destination.parent_path());
  fs::copy_file(test_process, destination);
  return destination;
}

std::vector<std::string> read_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::string text = testing::read_file(file), line;
  for (char c : text) {
    if (c == '\n') lines.push_back(std::move(line)), line.clear();
    else if (c != '\r') line.push_back(c);
  }
  return lines;
}

TEST(FindAppProcesses, MatchesImageNameAndFolderPrefixWithoutRegardToCase) {
  TempDir root("vantorin-procs");
  const fs::path apps = root.path / "Apps";
  std::vector<std::unique_ptr<TestChild>> children;
  const auto start = [&](const fs::path& exe) {
    children.push_back(std::make_unique<TestChild>(copy_test_process(exe), std::vector<std::string>{}));
    return children.back()->pid;
  };
  const auto in_x = start(apps / "X" / "vantorin.exe");
  const auto in_x2 = start(apps / "X2" / "vantorin.exe");
  const auto elsewhere = start(root.path / "Other" / "vantorin.exe");
  start(apps / "X" / "other.exe");
  const auto upper = start(root.path / "UPPER" / "VANTORIN.EXE");

  struct Case {
    fs::path folder;
    std::vector<platform::ProcessId> expected;
  };
  const std::vector<Case> cases{
      {apps / "X", {in_x, in_x2}},  // the prefix test is on text: X2 begins with X
      {apps / "X2", {in_x2}},
      {root.path / "Other", {elsewhere}},
      {text_to_path(to_lower(path_to_text(root.path / "UPPER"))), {upper}},
      {root.path / "Nowhere", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(path_to_text(c.folder));
    EXPECT_THAT(find_app_processes(c.folder), UnorderedElementsAreArray(c.expected));
  }
}

TEST(KillProcesses, EmptyListStartsNothingAndDoesNotSleep) {
  const auto begin = std::chrono::steady_clock::now();
  kill_processes({}, 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 500ms);
}

#ifndef _WIN32
// Real processes ended by signals. (Windows ends them through the system's taskkill, whose runs are
// checked below; Wine's taskkill does not know /T.)
TEST(KillProcesses, EndsEachProcessAndWhatItStarted) {
  TempDir root("vantorin-kill");
  const auto exe = copy_test_process(root.path / "app" / "vantorin.exe");
  const fs::path term_record = root.path / "term.txt";
  const fs::path child_ids = root.path / "child.txt";
  TestChild polite(exe, {});
  TestChild stubborn(exe, {"--ignore-term", path_to_text(term_record), path_to_text(child_ids)});
  ASSERT_TRUE(testing::poll_until([&] { return !read_lines(child_ids).empty(); }, 10s));
  const auto grandchild = static_cast<platform::ProcessId>(std::stoul(read_lines(child_ids).at(0)));
  ASSERT_TRUE(testing::process_running(grandchild));

  const std::vector<platform::ProcessId> pids{polite.pid, stubborn.pid};
  kill_processes(pids, 300ms);

  EXPECT_TRUE(polite.wait(10s).has_value());
  EXPECT_TRUE(stubborn.wait(10s).has_value());
  EXPECT_TRUE(testing::poll_until([&] { return !testing::process_running(grandchild); }, 10s));
  testing::kill_process(grandchild);
  // The polite request first: SIGTERM ends the plain process; the one that ignores it records it
  // and is ended by SIGKILL after the grace period, together with the process it started.
  EXPECT_EQ(polite.wait(0ms), 128 + SIGTERM);
  EXPECT_EQ(stubborn.wait(0ms), 128 + SIGKILL);
  EXPECT_THAT(read_lines(term_record), ElementsAre("TERM"));
}

TEST(KillByImage, EndsEveryProcessOfTheImageOnly) {
  TempDir root("vantorin-kill-image");
  // A name of its own: the image name reaches every process of the machine.
  const std::string number = std::to_string(std::random_device{}());
  const std::string image = "vantorin-test-server-" + number + ".exe";
  const auto server = copy_test_process(root.path / "srv" / image);
  TestChild first(server, {});
  TestChild second(server, {});
  TestChild app(copy_test_process(root.path / "app" / "vantorin.exe"), {});

  kill_by_image("VANTORIN-TEST-SERVER-" + number + ".EXE");  // without regard to case

  EXPECT_TRUE(first.wait(10s).has_value());
  EXPECT_TRUE(second.wait(10s).has_value());
  EXPECT_FALSE(app.wait(200ms).has_value());
}
#endif

#ifdef _WIN32
// The order of the taskkill runs, recorded by a stand-in taskkill found in place of the system's.
TEST(KillProcesses, RunsTaskkillPolitelyForEachThenByForceForEach) {
  TempDir root("vantorin-taskkill");
  const auto log = root.path / "taskkill.log";
  copy_test_process(root.path / "bin" / "taskkill.exe");
  testing::ScopedEnv log_env("VANTORIN_TEST_TASKKILL_LOG", path_to_text(log));
  platform::override_system_program_dirs({root.path / "bin"});
  const std::shared_ptr<void> restore(nullptr, [](void*) { platform::clear_system_program_dirs_override(); });

  kill_processes(std::vector<platform::ProcessId>{11, 22}, 100ms);
  kill_by_image("vantorin-update-server.exe");

  EXPECT_THAT(read_lines(log), ElementsAre("/PID 11", "/PID 22", "/F /T /PID 11", "/F /T /PID 22",
                                           "/F /T /IM vantorin-update-server.exe"));
}
#endif

}  // namespace
}  // namespace vantorin::integration
