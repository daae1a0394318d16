#include "install/app_settings.hpp"

#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "support/text.hpp"

#include <toml++/toml.h>

#include <sstream>

namespace vantorin::install {

namespace fs = std::filesystem;

fs::path settings_file_in(const fs::path& roaming_app_data) {
  return roaming_app_data / "vantorin" / "Vantorin" / "config" / "settings.toml";
}

namespace {

std::optional<std::string> present_update_url(const toml::table& table) {
  const auto* value = table.get_as<std::string>("update_url");
  if (!value || trim(value->get()).empty()) return std::nullopt;
  return value->get();
}

// Writes the text to a file beside the settings file, flushed to the disk, and renames it over the
// old one in one step: on a full disk, a crash or any other failure the old file keeps every byte.
// The temporary file is the setup's own (a leftover of an earlier run is replaced) and is removed
// whenever the rename does not take it.
Result<void> replace_settings_file(const fs::path& file, std::string_view text) {
  fs::path temporary = file;
  temporary += ".vantorin-setup.tmp";
  auto replaced = platform::clear_file_name(temporary);
  if (replaced) replaced = platform::write_new_file(temporary, text);
  if (replaced) replaced = platform::rename_file(temporary, file, platform::IfExists::replace);
  if (!replaced) (void)platform::delete_file(temporary);
  return replaced;
}

}  // namespace

Result<std::optional<std::string>> ensure_update_url(std::string_view base_url) {
  if (trim(base_url).empty()) return std::nullopt;
  const auto app_data = platform::get_env("APPDATA");
  if (!app_data) return std::nullopt;
  // An empty (or relative) APPDATA would put the file below the working folder.
  const fs::path roaming = text_to_path(*app_data);
  if (!roaming.is_absolute()) return std::nullopt;

  const fs::path file = settings_file_in(roaming);
  if (auto made = platform::create_folders(file.parent_path()); !made) {
    return fail(made.error().message());
  }

  std::string text;
  if (auto read = platform::read_file_bytes(file)) {
    text = std::move(*read);
  } else if (!read.error().is_not_found()) {
    return fail(read.error().message());
  }

  toml::table table;
  try {
    table = toml::parse(text, path_to_text(file));
  } catch (const toml::parse_error& e) {
    // Not a TOML document: it stays as it is, for the application to deal with.
    std::ostringstream where;
    where << e.description() << " (" << e.source().begin << ")";
    return fail(where.str());
  }
  if (auto present = present_update_url(table)) return present;

  table.insert_or_assign("update_url", std::string(base_url));
  std::string rewritten;
  try {
    // toml++ 3.3 writes a text that begins with a line feed as a multi-line string, whose first
    // line feed its reader then drops: every text goes out on one line, with escapes.
    constexpr auto flags = toml::toml_formatter::default_flags &
                           ~(toml::format_flags::allow_multi_line_strings |
                             toml::format_flags::allow_literal_strings);
    std::ostringstream out;
    out << toml::toml_formatter{table, flags} << '\n';
    rewritten = out.str();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (auto written = replace_settings_file(file, rewritten); !written) {
    return fail(written.error().message());
  }
  return std::string(base_url);
}

}  // namespace vantorin::install
