/*
 * Reads the machine's and then the user's Path value from the registry and splits each into
 * entries. It expands %NAME% references against this process's environment and keeps only the
 * absolute results.
 */
#include "integration/registry_path.hpp"

#include "platform/environment.hpp"
#include "platform/program_lookup.hpp"
#include "platform/registry.hpp"
#include "platform/registry_text.hpp"
#include "support/text.hpp"

#include <optional>
#include <utility>

namespace vantorin::integration {

namespace {

std::optional<std::string> path_value(platform::RegistryRoot root, std::string_view key_path) {
  return platform::read_registry_text(root, key_path, "Path");
}

}  // namespace

std::string expand_environment_references(std::string_view text) {
  std::string expanded;
  while (!text.empty()) {
    const std::size_t open = text.find('%');
    // close is searched only after an opening "%", so text lacking two of them ends the loop and
    // is appended whole.
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    expanded.append(text.substr(0, open));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    // An empty name or an unset variable leaves the whole reference, both "%" included, and
    // scanning resumes after the closing one. For "%%x", "%%" is copied, then "x" is appended as
    // the rest.
    const auto value = name.empty() ? std::nullopt : platform::get_env(name);
    expanded.append(value ? *value : std::string(text.substr(open, close - open + 1)));
    text.remove_prefix(close + 1);
  }
  expanded.append(text);
  return expanded;
}

std::vector<std::filesystem::path> registry_path_folders() {
  // Machine first, then user, the order a newly started program's PATH has.
  const std::pair<platform::RegistryRoot, std::string_view> values[] = {
      {platform::RegistryRoot::local_machine, R"(SYSTEM\CurrentControlSet\Control\Session Manager\Environment)"},
      {platform::RegistryRoot::current_user, "Environment"},
  };
  std::vector<std::filesystem::path> folders;
  for (const auto& [root, key] : values) {
    const auto text = path_value(root, key);
    // A missing or unreadable value adds nothing instead of failing the whole lookup.
    if (!text) continue;
    for (const auto& entry : platform::split_windows_path_list(*text)) {
      std::filesystem::path folder = text_to_path(expand_environment_references(entry));
      // Relative entries are dropped, and so are entries left starting with an unexpanded
      // reference, since they are not absolute.
      if (folder.is_absolute()) folders.push_back(std::move(folder));
    }
  }
  return folders;
}

}  // namespace vantorin::integration
