#include "commands/self_update_commands.hpp"

#include "platform/program_lookup.hpp"
#include "shell/memory/memory_host.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::commands {
namespace {

namespace memory = shell::memory;
using nlohmann::json;

// No curl to be found: neither command reaches any server.
struct WithoutCurl {
  testing::TempDir empty{"vantorin-no-curl"};
  WithoutCurl() { platform::override_system_program_dirs({empty.path}); }
  ~WithoutCurl() { platform::clear_system_program_dirs_override(); }
};

struct CommandFixture {
  WithoutCurl no_curl;
  shell::AppHandle app = memory::make_app();
  SharedState state = std::make_shared<SetupState>();
  shell::InvokeHandler handler = make_invoke_handler(state);

  std::expected<json, std::string> call(std::string name, json args) {
    auto answer = memory::invoke(handler, app, std::move(name), std::move(args));
    if (!answer) return std::unexpected(std::string("no answer"));
    if (!*answer) return std::unexpected(answer->error());
    return json(answer->value());
  }
};

TEST(SelfUpdateCommands, CheckWithoutAnswerIsNull) {
  CommandFixture f;
  EXPECT_EQ(f.call("self_update_check", json::object()), json(nullptr));
}

TEST(SelfUpdateCommands, ApplyArgumentsAreCheckedInOrder) {
  CommandFixture f;
  EXPECT_EQ(f.call("self_update_apply", {{"url", "u"}, {"sha256", "s"}}),
            std::unexpected(std::string("invalid args `version` for command `self_update_apply`: "
                                        "command self_update_apply missing required key version")));
  EXPECT_EQ(f.call("self_update_apply", {{"version", "1"}, {"url", 5}, {"sha256", "s"}}),
            std::unexpected(std::string("invalid args `url` for command `self_update_apply`: "
                                        "invalid type: integer `5`, expected a string")));
}

TEST(SelfUpdateCommands, ApplyErrorIsAnsweredUnchangedAndTheProcessGoesOn) {
  CommandFixture f;
  f.state->busy = true;  // an installation running does not refuse the call
  const auto answer =
      f.call("self_update_apply", {{"version", "9.9.9"}, {"url", "http://127.0.0.1:1/x"}, {"sha256", "s"}});
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().starts_with("não consegui iniciar o download (")) << answer.error();
  EXPECT_TRUE(memory::events(f.app).empty());
}

}  // namespace
}  // namespace vantorin::commands
