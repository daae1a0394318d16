#include "integration/app_processes.hpp"

#include "platform/files.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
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

#ifdef _WIN32
// A stand-in taskkill found in place of the system's, recording its runs in `log` (and, with
// `ends`, ending the process a polite request names).
struct StandInTaskkill {
  fs::path log;
  testing::ScopedEnv log_env;
  std::optional<testing::ScopedEnv> ends_env;
  std::shared_ptr<void> restore;
  StandInTaskkill(const fs::path& root, bool ends = false)
      : log(root / "taskkill.log"), log_env("VANTORIN_TEST_TASKKILL_LOG", path_to_text(log)) {
    copy_test_process(root / "bin" / "taskkill.exe");
    if (ends) ends_env.emplace("VANTORIN_TEST_TASKKILL_ENDS", "1");
    platform::override_system_program_dirs({root / "bin"});
    restore = std::shared_ptr<void>(nullptr, [](void*) { platform::clear_system_program_dirs_override(); });
  }
};
#endif

TEST(IsAppImage, AVantorinExeInTheFolderOrBelowByWholeNames) {
  struct Case {
    const char* image;
    const char* folder;
    bool app;
  };
  for (const auto& c : std::vector<Case>{
           {"/home/u/Vantorin/vantorin.exe", "/home/u/Vantorin", true},
           {"/home/u/Vantorin/bin/vantorin.exe", "/home/u/Vantorin/", true},
           {"/HOME/U/VANTORIN/VANTORIN.EXE", "/home/u/vantorin", true},
           {"/home/u/Vantorin-Beta/vantorin.exe", "/home/u/Vantorin", false},
           {"/home/u/Vantorin2/vantorin.exe", "/home/u/Vantorin", false},
           {"/home/u/Vantorin/vantorin.exe.old", "/home/u/Vantorin", false},
           {"/home/u/Vantorin/other.exe", "/home/u/Vantorin", false},
           {"/home/u/vantorin.exe", "/home/u/Vantorin", false},
           {"/home/u/Vantorin/vantorin.exe", "", false},  // an empty folder holds nothing
       }) {
    EXPECT_EQ(is_app_image(c.image, c.folder), c.app) << c.image << " in " << c.folder;
  }
}

TEST(FindAppProcesses, MatchesImageNameAndWholeFolderNamesWithoutRegardToCase) {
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
      {apps / "X", {in_x}},  // whole names: X2 is another folder
      {apps, {in_x, in_x2}},
      {apps / "X2", {in_x2}},
      {root.path / "Other", {elsewhere}},
      {text_to_path(to_lower(path_to_text(root.path / "UPPER"))), {upper}},
      {root.path / "Nowhere", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(path_to_text(c.folder));
    EXPECT_THAT(find_app_processes(c.folder), UnorderedElementsAreArray(c.expected));
  }
}

TEST(KillProcesses, EmptyListStartsNothingAndDoesNotSleep) {
  const auto begin = std::chrono::steady_clock::now();
  kill_processes({}, "/", 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 2500ms) << "waited on the grace period";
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
  kill_processes(pids, root.path / "app", 300ms);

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
#endif


// Ids that no longer run the app from the folder are left alone: a process of the same name in a
// sibling folder (what a recycled id may lead to) and an id whose process has ended.
TEST(KillProcesses, LeavesAloneWhatNoLongerRunsTheAppFromTheFolder) {
  TempDir root("vantorin-recycled");
  const fs::path folder = root.path / "Vantorin";
  TestChild app(copy_test_process(folder / "vantorin.exe"), {});
  TestChild beta(copy_test_process(root.path / "Vantorin-Beta" / "vantorin.exe"), {});
  TestChild other(copy_test_process(folder / "other.exe"), {});
  auto ended = std::make_unique<TestChild>(copy_test_process(folder / "bin" / "vantorin.exe"), std::vector<std::string>{});
  const auto ended_pid = ended->pid;
  ended.reset();  // ended and waited for: its id may go to any process now
  EXPECT_THAT(find_app_processes(folder), ElementsAre(app.pid));
  EXPECT_FALSE(runs_app_from(ended_pid, folder));
  EXPECT_FALSE(runs_app_from(beta.pid, folder));
  EXPECT_FALSE(runs_app_from(other.pid, folder));

#ifdef _WIN32
  // The runs of the stand-in taskkill: only the app's id appears.
  const StandInTaskkill taskkill(root.path);
  const auto& log = taskkill.log;
#endif
  kill_processes(std::vector<platform::ProcessId>{beta.pid, app.pid, other.pid}, folder, 100ms);
#ifdef _WIN32
  const auto id = std::to_string(app.pid);
  EXPECT_THAT(read_lines(log), ElementsAre("/PID " + id, "/F /T /PID " + id));
#else
  EXPECT_TRUE(app.wait(10s).has_value());
#endif
  EXPECT_FALSE(beta.wait(200ms).has_value());
  EXPECT_FALSE(other.wait(0ms).has_value());
}

#ifdef _WIN32
// The order of the taskkill runs, recorded by a stand-in taskkill found in place of the system's.
TEST(KillProcesses, RunsTaskkillPolitelyForEachThenByForceForEach) {
  TempDir root("vantorin-taskkill");
  const StandInTaskkill taskkill(root.path);
  const auto& log = taskkill.log;
  const fs::path folder = root.path / "app";
  TestChild first(copy_test_process(folder / "vantorin.exe"), {});
  TestChild second(copy_test_process(folder / "sub" / "vantorin.exe"), {});

  kill_processes(std::vector<platform::ProcessId>{first.pid, second.pid}, folder, 100ms);

  const auto a = std::to_string(first.pid), b = std::to_string(second.pid);
  EXPECT_THAT(read_lines(log), ElementsAre("/PID " + a, "/PID " + b, "/F /T /PID " + a, "/F /T /PID " + b));
}
#endif

// Only the processes of the image that run from one of the folders are ended; one of the same name
// in an unrelated folder, or in a folder whose name begins the same, runs on and is listed, and so
// is nothing of another name.
TEST(KillImageIn, EndsTheImageOnlyWhereItLiesInTheFolders) {
  TempDir root("vantorin-kill-image");
  // A name of its own, so that the listed processes are this test's.
  const std::string number = std::to_string(std::random_device{}());
  const std::string image = "vantorin-test-server-" + number + ".exe";
  const fs::path install = root.path / "Programs" / "Vantorin";
  const fs::path data = root.path / "Roaming" / "vantorin";
  TestChild in_install(copy_test_process(install / "bin" / image), {});
  TestChild in_data(copy_test_process(data / image), {});
  TestChild unrelated(copy_test_process(root.path / "Ferramentas" / image), {});
  TestChild beside(copy_test_process(root.path / "Programs" / "Vantorin-Beta" / image), {});
  TestChild other_name(copy_test_process(install / "vantorin.exe"), {});
  for (const auto* child : {&in_install, &in_data, &unrelated, &beside}) {
    ASSERT_TRUE(testing::poll_until([&] { return platform::process_image_path(child->pid).has_value(); }, 10s));
  }
#ifdef _WIN32
  const StandInTaskkill taskkill(root.path);
#endif
  const fs::path folders[] = {install, data};
  const auto left = kill_by_image("VANTORIN-TEST-SERVER-" + number + ".EXE", folders);  // without regard to case

  std::vector<std::pair<platform::ProcessId, fs::path>> listed;
  for (const auto& p : left) listed.emplace_back(p.pid, platform::full_path(p.image));
  EXPECT_THAT(listed, UnorderedElementsAreArray(std::vector<std::pair<platform::ProcessId, fs::path>>{
                          {unrelated.pid, platform::full_path(root.path / "Ferramentas" / image)},
                          {beside.pid, platform::full_path(root.path / "Programs" / "Vantorin-Beta" / image)}}));
#ifdef _WIN32
  // (Wine's taskkill does not know /T: the forced ends are read from the stand-in's record.)
  EXPECT_THAT(read_lines(taskkill.log), UnorderedElementsAreArray({"/F /T /PID " + std::to_string(in_install.pid),
                                                                   "/F /T /PID " + std::to_string(in_data.pid)}));
#else
  EXPECT_TRUE(in_install.wait(10s).has_value());
  EXPECT_TRUE(in_data.wait(10s).has_value());
#endif
  EXPECT_FALSE(unrelated.wait(200ms).has_value());
  EXPECT_FALSE(beside.wait(0ms).has_value());
  EXPECT_FALSE(other_name.wait(0ms).has_value());
}

// The grace period ends as soon as every process asked has ended: an application that follows the
// polite request at once is not waited on for 5 s, and is not ended by force.
TEST(KillProcesses, GoesOnAsSoonAsEveryProcessEnded) {
  TempDir root("vantorin-quick-end");
  const fs::path folder = root.path / "app";
  TestChild first(copy_test_process(folder / "vantorin.exe"), {});
  TestChild second(copy_test_process(folder / "bin" / "vantorin.exe"), {});
  ASSERT_TRUE(runs_app_from(first.pid, folder));
  ASSERT_TRUE(runs_app_from(second.pid, folder));
#ifdef _WIN32
  const StandInTaskkill taskkill(root.path, true);
  const auto& log = taskkill.log;
#endif
  const auto begin = std::chrono::steady_clock::now();
  kill_processes(std::vector<platform::ProcessId>{first.pid, second.pid}, folder, 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s) << "waited the whole grace period";
  EXPECT_TRUE(first.wait(5s).has_value());
  EXPECT_TRUE(second.wait(5s).has_value());
#ifdef _WIN32
  EXPECT_THAT(read_lines(log), ElementsAre("/PID " + std::to_string(first.pid), "/PID " + std::to_string(second.pid)));
#else
  EXPECT_EQ(first.wait(0ms), 128 + SIGTERM);  // the polite request, not the forced end
#endif
}

}  // namespace
}  // namespace vantorin::integration
