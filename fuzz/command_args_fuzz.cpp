// The page's command arguments: a JSON document from the fuzz bytes, read with the hosts' depth
// bound, decoded as every argument record and read as a named argument of a call.

#include "commands/args.hpp"
#include "commands/options.hpp"
#include "fuzz_check.hpp"
#include "shell/bounded_json.hpp"
#include "support/text.hpp"

#include <cstddef>
#include <cstdint>

using vantorin::fuzz::check;
using nlohmann::json;
namespace commands = vantorin::commands;

namespace {

bool valid_utf8(const std::string& text) { return vantorin::sanitize_utf8(text) == text; }

template <class T>
void check_refusal(const vantorin::Result<T>& decoded) {
  if (!decoded) check(!decoded.error().chain().empty() && valid_utf8(decoded.error().chain()), "refusal text");
}

json install_object(const commands::InstallOptions& o) {
  return json{{"install_dir", o.install_dir},   {"desktop_shortcut", o.desktop_shortcut},
              {"add_to_path", o.add_to_path},   {"kill_running", o.kill_running},
              {"install_node", o.install_node}, {"install_gh", o.install_gh}};
}

bool same(const commands::InstallOptions& a, const commands::InstallOptions& b) {
  return a.install_dir == b.install_dir && a.desktop_shortcut == b.desktop_shortcut &&
         a.add_to_path == b.add_to_path && a.kill_running == b.kill_running &&
         a.install_node == b.install_node && a.install_gh == b.install_gh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto [value, too_deep] = vantorin::shell::parse_bounded_json(text);
  // The hosts refuse such a message before any command sees it.
  if (too_deep) return 0;
  if (value.is_discarded()) {
    // Not JSON: the bytes arrive as a raw payload, which no argument reader accepts.
    vantorin::shell::Invoke call{"start_install", std::vector<std::uint8_t>(data, data + size), {}};
    check(!commands::read_install_options("start_install", "opts", call), "bytes payload refused");
    return 0;
  }

  const std::string description = commands::describe_json_value(value);
  check(valid_utf8(description), "the value's description is valid UTF-8");

  const auto install = commands::install_options_from_json(value);
  check_refusal(install);
  if (install) {
    // What was accepted reads back the same from its canonical object form.
    const auto again = commands::install_options_from_json(install_object(*install));
    check(again && same(*again, *install), "install options round trip");
  }
  check_refusal(commands::uninstall_options_from_json(value));
  check_refusal(commands::decode_bool(value));
  check_refusal(commands::decode_string(value));

  // The document as the whole argument object of a call.
  vantorin::shell::Invoke call{"start_install", value, {}};
  check_refusal(commands::read_install_options("start_install", "opts", call));
  check_refusal(commands::read_uninstall_options("start_uninstall", "opts", call));
  check_refusal(commands::read_bool_arg("finish", "launch", call));
  check_refusal(commands::read_string_arg("self_update_apply", "url", call));
  const auto raw = commands::read_arg_value("start_install", "opts", call);
  check(raw.has_value() == (value.is_object() && value.contains("opts")), "raw argument lookup");
  return 0;
}
