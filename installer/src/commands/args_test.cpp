/*
 * Tests how install and uninstall options decode from JSON and how argument reading wraps
 * failures. Options come either as an object keyed by field name, with extra keys ignored, or as a
 * positional array. Each bad shape has an exact reason text. When several fields are bad, only the
 * problem reported first is asserted. The reader tests check the wrapping with key and command for
 * a missing key, a non-object payload, a bad value and a bytes payload.
 */
#include "commands/args.hpp"

#include <gtest/gtest.h>

namespace vantorin::commands {
namespace {

using nlohmann::json;

// The readers never read the command stored here; they take the command name as an argument.
shell::Invoke call_with(json args) {
  shell::Invoke call;
  call.command = "start_install";
  call.payload = std::move(args);
  return call;
}

// Collapses the result to one string, so success and each failure reason compare in one table.
std::string reason_of_install(const json& opts) {
  const auto got = install_options_from_json(opts);
  return got ? "ok" : got.error().chain();
}

TEST(InstallOptionsJson, ProblemsAreReportedInTheirOrder) {
  const json full = {{"install_dir", " C:\\V "}, {"desktop_shortcut", true}, {"add_to_path", false},
                     {"kill_running", true},     {"install_node", false},    {"install_gh", true}};
  auto without = [&](const char* key) {
    json j = full;
    j.erase(key);
    return j;
  };
  auto with = [&](json j, const char* key, json value) {
    j[key] = std::move(value);
    return j;
  };
  struct Case {
    json opts;
    std::string reason;
  };
  // Positional arrays are checked element by element before their length. ["d", "x"] fails on the
  // string at index 1, while ["d", true] passes both elements and then fails on length 2. With
  // install_dir removed and add_to_path spoiled, the reported problem is add_to_path's type, not
  // the missing field.
  const Case cases[] = {
      {full, "ok"},
      {with(full, "extra", 1), "ok"},
      {json::array({"d", true, false, true, false, true}), "ok"},
      {without("install_gh"), "missing field `install_gh`"},
      {with(without("install_dir"), "add_to_path", "sim"),
       "invalid type: string \"sim\", expected a boolean"},
      {with(full, "install_dir", 5), "invalid type: integer `5`, expected a string"},
      {with(full, "kill_running", 1.5), "invalid type: floating point `1.5`, expected a boolean"},
      {with(full, "install_gh", nullptr), "invalid type: null, expected a boolean"},
      {with(full, "install_node", json::array()), "invalid type: sequence, expected a boolean"},
      {with(full, "install_node", json::object()), "invalid type: map, expected a boolean"},
      // In byte order "add_to_path" comes before "desktop_shortcut".
      {with(with(full, "desktop_shortcut", 0), "add_to_path", 1),
       "invalid type: integer `1`, expected a boolean"},
      {json::array(), "invalid length 0, expected struct InstallOptions with 6 elements"},
      {json::array({"d", true}), "invalid length 2, expected struct InstallOptions with 6 elements"},
      {json::array({"d", "x"}), "invalid type: string \"x\", expected a boolean"},
      {json::array({true}), "invalid type: boolean `true`, expected a string"},
      {json::array({"d", true, false, true, false, true, 7}),
       "invalid length 7, expected fewer elements in array"},
      {nullptr, "invalid type: null, expected struct InstallOptions"},
      {true, "invalid type: boolean `true`, expected struct InstallOptions"},
      {"texto", "invalid type: string \"texto\", expected struct InstallOptions"},
      {-3, "invalid type: integer `-3`, expected struct InstallOptions"},
  };
  // The dump names the failing input in the test output.
  for (const auto& c : cases) EXPECT_EQ(reason_of_install(c.opts), c.reason) << c.opts.dump();
  const auto read = install_options_from_json(full);
  // The folder text is kept as given, spaces included.
  EXPECT_EQ(read->install_dir, " C:\\V ");
  EXPECT_TRUE(read->desktop_shortcut && !read->add_to_path && read->kill_running && !read->install_node &&
              read->install_gh);
}

// UninstallOptions has the single field remove_user_data, so its array form takes exactly one
// element.
TEST(UninstallOptionsJson, Shapes) {
  struct Case {
    json opts;
    std::string reason;
  };
  const Case cases[] = {
      {{{"remove_user_data", true}, {"x", 1}}, "ok"},
      {json::array({false}), "ok"},
      {json::array(), "invalid length 0, expected struct UninstallOptions with 1 element"},
      {json::array({1}), "invalid type: integer `1`, expected a boolean"},
      {json::array({true, false}), "invalid length 2, expected fewer elements in array"},
      {{{"remove_user_data", "sim"}}, "invalid type: string \"sim\", expected a boolean"},
      {json::object(), "missing field `remove_user_data`"},
      {7, "invalid type: integer `7`, expected struct UninstallOptions"},
  };
  for (const auto& c : cases) {
    const auto got = uninstall_options_from_json(c.opts);
    EXPECT_EQ(got ? "ok" : got.error().chain(), c.reason) << c.opts.dump();
  }
}

TEST(ReadArg, WrapsReasonsWithKeyAndCommand) {
  // An object without `opts` and an array payload both end in the same missing-key reason.
  EXPECT_EQ(read_install_options("start_install", "opts", call_with(json::object())).error().chain(),
            "invalid args `opts` for command `start_install`: command start_install missing required key opts");
  EXPECT_EQ(read_install_options("start_install", "opts", call_with(json::array({1}))).error().chain(),
            "invalid args `opts` for command `start_install`: command start_install missing required key opts");
  EXPECT_EQ(read_bool_arg("finish", "launch", call_with({{"launch", "yes"}})).error().chain(),
            "invalid args `launch` for command `finish`: invalid type: string \"yes\", expected a boolean");
  EXPECT_EQ(read_uninstall_options("start_uninstall", "opts", call_with({{"opts", json::array()}})).error().chain(),
            "invalid args `opts` for command `start_uninstall`: invalid length 0, expected struct "
            "UninstallOptions with 1 element");
  // A default Invoke with a bytes payload. The command in the message comes from the reader's
  // argument.
  shell::Invoke bytes;
  bytes.payload = std::vector<std::uint8_t>{1, 2};
  EXPECT_EQ(read_string_arg("self_update_apply", "url", bytes).error().chain(),
            "invalid args `url` for command `self_update_apply`: command self_update_apply expected a value "
            "for key url but the IPC call used a bytes payload");
  // Extra keys in the payload are ignored.
  EXPECT_EQ(*read_string_arg("self_update_apply", "url", call_with({{"url", "https://x"}, {"other", 1}})),
            "https://x");
}

}  // namespace
}  // namespace vantorin::commands
