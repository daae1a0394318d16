#pragma once
// A folder in the current user's "Path" value (HKCU\Environment), rewritten as REG_EXPAND_SZ on
// every change, and the broadcast that tells running programs about it.

#include "support/error.hpp"

#include <filesystem>

namespace vantorin::integration {

// Only a "Path" of type REG_SZ or REG_EXPAND_SZ that holds one text is edited; a value of any other
// type, or with a NUL inside its text, is left byte for byte, and both operations fail ("lendo PATH
// do usuário", then why). An entry names the folder when
// it opens the same folder in any spelling (see path_list.hpp).

// True when the value was written, false when the folder already was in it. A missing "Path" is an
// empty list; one that exists but cannot be read fails ("lendo PATH do usuário") rather than being
// replaced by the folder alone.
Result<bool> add_to_user_path(const std::filesystem::path& folder);
// True when the value was written, false when there was nothing to remove (also when "Path" is
// missing or cannot be read).
Result<bool> remove_from_user_path(const std::filesystem::path& folder);

// Whether the user's "Path" names the folder: false without the key "Environment" or a "Path" value;
// an error when the value cannot be read as text (see above), so that it may still name it.
Result<bool> user_path_names(const std::filesystem::path& folder);

// WM_SETTINGCHANGE "Environment" to every top-level window; callers send it after a change.
void broadcast_environment_change();

}  // namespace vantorin::integration
