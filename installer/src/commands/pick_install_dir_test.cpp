#include "commands/pick_install_dir.hpp"

#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vantorin::commands {
namespace {

// Starts a pick_install_dir call and gives the future of its answer.
std::future<Result<shell::Answer>> start_pick(const shell::AppHandle& app) {
  auto handler = make_invoke_handler(std::make_shared<SetupState>());
  return std::async(std::launch::async, [handler, app] {
    return *shell::memory::invoke(handler, app, "pick_install_dir", nlohmann::json::object());
  });
}

void wait_for_dialogs(const shell::AppHandle& app, int n) {
  for (int i = 0; i < 500 && shell::memory::open_dialogs(app) < n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(shell::memory::open_dialogs(app), n);
}

TEST(PickInstallDir, AnswersTheChosenFolderOrNull) {
  const auto app = shell::memory::make_app();
  auto first = start_pick(app);
  wait_for_dialogs(app, 1);
  auto second = start_pick(app);  // a second dialog while the first is open
  wait_for_dialogs(app, 2);
  const std::string chosen = "/home/usuária/Programas";
  ASSERT_TRUE(shell::memory::answer_dialog(app, text_to_path(chosen)));
  ASSERT_TRUE(shell::memory::answer_dialog(app, std::nullopt));
  EXPECT_EQ(first.get().value(), chosen);  // as the dialog gave it, nothing appended
  EXPECT_TRUE(second.get().value().is_null());
}

}  // namespace
}  // namespace vantorin::commands
