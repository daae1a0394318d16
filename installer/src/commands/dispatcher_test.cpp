/*
 * Tests the dispatcher through an in-memory shell. get_mode answers each run mode's name whatever
 * its arguments. Near-miss and empty names get the exact "Command <name> not found" refusal. The
 * table has unique names, each with one body.
 */
#include "commands/dispatcher.hpp"

#include "shell/memory/memory_host.hpp"

#include <gtest/gtest.h>

namespace vantorin::commands {
namespace {

TEST(Dispatcher, AnswersGetModeAndRefusesUnknownNames) {
  for (const auto& [run_mode, mode] :
       {std::pair{RunMode::install, "install"}, std::pair{RunMode::uninstall, "uninstall"}}) {
    auto state = std::make_shared<SetupState>();
    state->mode = run_mode;
    const auto handler = make_invoke_handler(state);
    const auto app = shell::memory::make_app();
    const auto answer = shell::memory::invoke(handler, app, "get_mode", {{"ignored", 1}});
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(answer->value(), mode);
    // These differ from "get_mode" only by case or a trailing space, or are empty.
    for (const char* unknown : {"Get_Mode", "get_mode ", "nope", ""}) {
      const auto refused = shell::memory::invoke(handler, app, unknown, nlohmann::json::object());
      ASSERT_TRUE(refused && !*refused);
      EXPECT_EQ(refused->error().chain(), std::string("Command ") + unknown + " not found");
    }
  }
}

TEST(Dispatcher, EveryCommandNameIsUniqueAndHasOneBody) {
  const auto table = command_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Exactly one of the two bodies is set.
    EXPECT_NE(table[i].sync == nullptr, table[i].async == nullptr) << table[i].name;
    for (std::size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].name, table[j].name);
  }
}

}  // namespace
}  // namespace vantorin::commands
