#pragma once
// The installed application's settings file ("settings.toml" under APPDATA\vantorin\Vantorin\config):
// the installation makes sure its `update_url` names an update server.

#include "support/error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantorin::install {

// The settings file below a roaming application data folder.
std::filesystem::path settings_file_in(const std::filesystem::path& roaming_app_data);

// Writes `base_url` as `update_url` when the key is missing, blank or not a text, keeping every
// other key, table and value; a present value is answered as stored and the file left as it is.
// A blank `base_url` or an APPDATA that is unset or not an absolute folder answers nothing and
// touches nothing. A file that cannot be read or parsed is left untouched and answers an error. The
// file is replaced whole or not at all: a rewrite that fails (a full disk, say) leaves it as it was.
// Answers the URL the file now holds (nothing when nothing was to be done).
Result<std::optional<std::string>> ensure_update_url(std::string_view base_url);

}  // namespace vantorin::install
