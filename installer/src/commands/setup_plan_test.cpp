/*
 * Tests the plan's JSON form and how setup_plan fills it against a sandboxed profile. The cases
 * cover key order and written nulls, the proposed folder and origin with and without a recorded
 * installation, a version probe that hangs, an unreadable header, and which folder the running-app
 * scan looks at. Tests that write the uninstall key delete it again so that later tests find no
 * installation.
 */
#include "commands/setup_plan.hpp"

#include "integration/uninstall_entry.hpp"
#include "payload/header.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"
#include "testing/fake_tools.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

#include <future>

namespace vantorin::commands {
namespace {

// Comparing the whole dump checks key order, the escaping of backslashes and that every absent
// optional is written as null.
TEST(SetupPlanJson, FieldsInTheirOrderAndNullsWritten) {
  SetupPlan plan;
  plan.mode = RunMode::install;
  plan.app_version = "1.2.3";
  plan.app_fix = 4;
  plan.default_dir = "C:\\Users\\u\\AppData\\Local\\Programs\\Vantorin";
  plan.existing = integration::ExistingInstall{text_to_path("D:\\Apps\\Vantorin"), "1.2.0", 0};
  plan.deps = {{events::StepId::git, true, "git version 2.50.0", "C:\\Git\\cmd\\git.exe"},
               {events::StepId::gh, false, std::nullopt, std::nullopt}};
  EXPECT_EQ(to_json(plan).dump(),
            R"({"mode":"install","app_version":"1.2.3","app_fix":4,"payload_empty":false,)"
            R"("default_dir":"C:\\Users\\u\\AppData\\Local\\Programs\\Vantorin",)"
            R"("existing":{"dir":"D:\\Apps\\Vantorin","version":"1.2.0","fix":0},)"
            R"("deps":[{"id":"git","found":true,"version":"git version 2.50.0","path":"C:\\Git\\cmd\\git.exe"},)"
            R"({"id":"gh","found":false,"version":null,"path":null}],)"
            R"("webview2":null,"origin":null,"app_running":false,"run":null})");

  plan.existing.reset();
  plan.deps.clear();
  // A removal record with its options and no steps, progress, end or error, to check how the run
  // nests inside the plan.
  plan.run = std::make_shared<const events::RunRecord>(events::RunRecord{
      events::RunKind::removal, {{"remove_user_data", true}}, {}, {}, std::nullopt, std::nullopt});
  const auto json = to_json(plan);
  EXPECT_EQ(std::prev(json.end()).key(), "run");  // the last key, after those the page has always read
  EXPECT_EQ(json["run"].dump(),
            R"({"kind":"removal","options":{"remove_user_data":true},"steps":[],"progress":[],)"
            R"("done":null,"error":null})");
}

TEST(SetupPlan, ProposesTheExistingFolderAndReportsTheOrigin) {
  testing::SandboxProfile profile;
  // PATH points at the empty temp folder, so no tool is found and the scan returns at once; all
  // four prerequisites are still reported.
  testing::ScopedEnv path("PATH", path_to_text(profile.temp));
  auto state = std::make_shared<SetupState>();
  state->mode = RunMode::install;
  const auto header = payload::payload_header();
  ASSERT_TRUE(header);

  auto plan = runtime::block_on(setup_plan(state, header));
  ASSERT_TRUE(plan) << plan.error().chain();
  EXPECT_EQ(plan->app_version, header->version);
  EXPECT_EQ(plan->payload_empty, header->empty);
  EXPECT_FALSE(plan->existing);
  // With no recorded installation, the proposed folder is the default under the profile's local
  // app data.
  EXPECT_EQ(plan->default_dir, path_to_text(profile.local_app_data / "Programs" / "Vantorin"));
  EXPECT_EQ(plan->deps.size(), 4u);
  EXPECT_FALSE(plan->origin);
  EXPECT_FALSE(plan->app_running);

  const auto elsewhere = profile.home / "Outra pasta" / "Vantorin";
  std::filesystem::create_directories(elsewhere);  // an entry counts only while its folder exists
  ASSERT_TRUE(integration::write_uninstall_key({elsewhere, "0.9.0", 2, 1}));
  state = std::make_shared<SetupState>();
  state->mode = RunMode::uninstall;
  state->origin = elsewhere;
  // The key is deleted right after the call and before any assertion, so a failing assertion
  // cannot leave it for the next test.
  plan = runtime::block_on(setup_plan(state, header));
  (void)integration::delete_uninstall_key();
  ASSERT_TRUE(plan) << plan.error().chain();
  EXPECT_EQ(mode_name(plan->mode), "uninstall");
  // The recorded installation's folder is proposed instead of the default path.
  EXPECT_EQ(plan->default_dir, path_to_text(elsewhere));
  ASSERT_TRUE(plan->existing);
  EXPECT_EQ(plan->existing->version, "0.9.0");
  EXPECT_EQ(plan->existing->fix, 2u);
  EXPECT_EQ(plan->origin, path_to_text(elsewhere));
}

// A tool that never answers "--version" is ended after its time limit and counts as found without
// a version: the plan still answers, and the tool does not run on.
TEST(SetupPlan, AToolThatHangsOnItsVersionIsEndedAndFoundWithoutOne) {
  testing::SandboxProfile profile;
  testing::FakeTools tools(VANTORIN_FAKE_TOOL);
  testing::ScopedEnv path("PATH", path_to_text(tools.dir.path));
  testing::ScopedEnv pinned("VANTORIN_CLAUDE_BIN", std::nullopt);
  // The fake git reports its pid and then sleeps long before its version line, so the probe must
  // give up on it.
  const auto git = tools.add("git", "pid\nsleep 120000\nout git version 2.50.0\\n\n");
  auto state = std::make_shared<SetupState>();
  state->mode = RunMode::install;
  const auto header = payload::payload_header();
  ASSERT_TRUE(header);

  // The plan runs on its own thread so the test can watch the fake git while the plan is waiting
  // on it.
  auto plan = std::async(std::launch::async, [&] { return runtime::block_on(setup_plan(state, header)); });
  std::optional<std::uint32_t> pid;
  // Ready once the pid has been written and that process is alive, which proves the probe is under
  // way.
  ASSERT_TRUE(testing::poll_until([&] { return (pid = tools.pid("git")) && testing::process_running(*pid); },
                                  std::chrono::seconds(10)))
      << "the hanging git never ran";
  ASSERT_EQ(plan.wait_for(std::chrono::seconds(15)), std::future_status::ready) << "the plan did not answer";
  const auto answered = plan.get();
  ASSERT_TRUE(answered) << answered.error().chain();
  ASSERT_EQ(answered->deps.size(), 4u);
  // deps[0] is git: found at its path, but with no version since the probe was ended.
  EXPECT_TRUE(answered->deps[0].found);
  EXPECT_EQ(answered->deps[0].path, path_to_text(git));
  EXPECT_EQ(answered->deps[0].version, std::nullopt);
  // After the plan answered, the probe's process must be gone, not left running.
  EXPECT_TRUE(testing::poll_until([&] { return !testing::process_running(*pid); }, std::chrono::seconds(5)))
      << "the hanging git still runs";
}

TEST(SetupPlan, AnUnreadableHeaderAnswersItsOwnMessage) {
  auto state = std::make_shared<SetupState>();
  state->mode = RunMode::install;
  // Only the outer message must reach the answer; the inner "lido do executável" must not appear
  // in the chain.
  const Result<payload::PayloadHeader> bad =
      fail(context("payload corrompido (magic inválido)", make_error("lido do executável")));
  const auto plan = runtime::block_on(setup_plan(state, bad));
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error().chain(), "payload corrompido (magic inválido)");
}

// The removal's folder differs from the recorded installation: the plan proposes the recorded one,
// reports the removal's as `origin`, and looks for the running app in the removal's folder only.
TEST(SetupPlan, InARemovalTheOriginIsScannedNotTheProposedFolder) {
  testing::SandboxProfile profile;
  testing::ScopedEnv path("PATH", path_to_text(profile.temp));
  const auto recorded = profile.home / "Registrada" / "Vantorin";
  const auto origin = profile.home / "Outra" / "Vantorin";
  std::filesystem::create_directories(recorded);
  ASSERT_TRUE(integration::write_uninstall_key({recorded, "0.9.0", 2, 1}));
  // A shared_ptr holding null with a custom deleter acts as a scope guard: its deleter deletes the
  // uninstall key when the test ends, even after a failed ASSERT.
  const std::shared_ptr<void> unregister(nullptr, [](void*) { (void)integration::delete_uninstall_key(); });
  const auto header = payload::payload_header();
  ASSERT_TRUE(header);
  // With a folder this plans a removal from it, without one an install; a failed plan is recorded
  // and yields an empty SetupPlan.
  const auto plan_for = [&](std::optional<std::filesystem::path> removing) {
    auto state = std::make_shared<SetupState>();
    state->mode = removing ? RunMode::uninstall : RunMode::install;
    state->origin = std::move(removing);
    auto plan = runtime::block_on(setup_plan(state, header));
    EXPECT_TRUE(plan) << plan.error().chain();
    return plan.value_or(SetupPlan{});
  };
  // Copies the test process into the folder as vantorin.exe and starts it, so a scan of that
  // folder finds the app running.
  const auto start_app = [](const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::absolute(VANTORIN_TEST_PROCESS), folder / "vantorin.exe",
                               std::filesystem::copy_options::overwrite_existing);
    return std::make_unique<testing::TestChild>(folder / "vantorin.exe", std::vector<std::string>{});
  };

  const auto in_recorded = start_app(recorded);
  auto plan = plan_for(origin);
  EXPECT_EQ(plan.default_dir, path_to_text(recorded));
  ASSERT_TRUE(plan.existing);
  EXPECT_EQ(path_to_text(plan.existing->dir), path_to_text(recorded));
  EXPECT_EQ(plan.origin, path_to_text(origin));
  EXPECT_FALSE(plan.app_running);  // it runs from the proposed folder, not from the one to remove
  EXPECT_TRUE(plan_for(std::nullopt).app_running);  // installing: the proposed folder is scanned

  const auto in_origin = start_app(origin);
  // Once a copy also runs from the removal's folder, the removal's scan finds it.
  EXPECT_TRUE(plan_for(origin).app_running);
}

}  // namespace
}  // namespace vantorin::commands
