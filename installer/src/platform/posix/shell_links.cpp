// The shell-link stand-in: a text file at the link's path, one "name=value" a line:
//   target=/opt/app/vantorin.exe
//   working_folder=/opt/app
//   icon=/opt/app/vantorin.exe,0
//   description=…
// The failing step is named like the Windows call it stands for.

#include "platform/shell_links.hpp"

#include "platform/os_error.hpp"
#include "platform/files.hpp"
#include "support/text.hpp"

#include <cerrno>
#include <charconv>
#include <fmt/format.h>

namespace vantorin::platform {

namespace {

bool holds_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

Result<> save_shell_link(const std::filesystem::path& file, const ShellLink& link) {
  const std::string target = path_to_text(link.target);
  const std::string working_folder = path_to_text(link.working_folder);
  const std::string icon = path_to_text(link.icon);
  // One field a line: a line break inside a field cannot be stored.
  if (holds_line_break(target)) return fail(context("IShellLink::SetPath", os_error(EINVAL)));
  if (holds_line_break(working_folder)) {
    return fail(context("IShellLink::SetWorkingDirectory", os_error(EINVAL)));
  }
  if (holds_line_break(icon)) return fail(context("IShellLink::SetIconLocation", os_error(EINVAL)));
  if (holds_line_break(link.description)) {
    return fail(context("IShellLink::SetDescription", os_error(EINVAL)));
  }
  const std::string text = fmt::format("target={}\nworking_folder={}\nicon={},{}\ndescription={}\n", target,
                                       working_folder, icon, link.icon_index, link.description);
  return with_context(write_file_bytes(file, text), "IPersistFile::Save");
}

Result<ShellLink> load_shell_link(const std::filesystem::path& file) {
  auto text = read_file_bytes(file);
  if (!text) return fail(context("IPersistFile::Load", text.error()));
  ShellLink link;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (name == "target") {
      link.target = text_to_path(value);
    } else if (name == "working_folder") {
      link.working_folder = text_to_path(value);
    } else if (name == "icon") {
      const auto comma = value.rfind(',');
      link.icon = text_to_path(value.substr(0, comma));
      if (comma != std::string_view::npos) {
        std::from_chars(value.data() + comma + 1, value.data() + value.size(), link.icon_index);
      }
    } else if (name == "description") {
      link.description = std::string(value);
    }
  }
  return link;
}

}  // namespace vantorin::platform
