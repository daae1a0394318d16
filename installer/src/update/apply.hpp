#pragma once
// Replacing the running setup program with a newer one: download into a folder of its own in the
// temporary folder, check its SHA-256, swap it in place of the running executable (the old one kept
// as "exe.old"), give up the single-instance guard and start it. The caller then ends the process.

#include "runtime/runtime.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantorin::update {

// "Vantorin-Setup-<version>.exe", every character Windows refuses in a file name (\ / : * ? " < > |
// and the control characters) replaced by "_".
std::string download_file_name(std::string_view version);

// The path with its extension replaced by "exe.old" ("setup.exe" gives "setup.exe.old").
std::filesystem::path old_file_for(const std::filesystem::path& executable);

// The most a download may be, far above any setup program: curl refuses a larger one at once when
// the server announces its size, and is ended once it has sent that much otherwise.
inline constexpr std::uint64_t download_size_limit = 512ull << 20;
// A download slower than this (bytes a second) for the stall time ends as failed.
inline constexpr int least_download_speed = 1024;
// The download goes into a new folder of its own in the temporary folder, named this and 16
// random hexadecimal digits; it stays only when the new program is started from there.
inline constexpr std::string_view download_folder_prefix = "vantorin-update-";

// Where the swap happens: the program to replace (nothing when it cannot be found), the folder
// the download goes to, and the update server configured for this build (whose address decides
// which download addresses are accepted, see download_url.hpp).
struct ApplyPlace {
  std::optional<std::filesystem::path> target;
  std::filesystem::path temp_folder;
  std::string update_base_url;
  // A download slower than `least_download_speed` for this long ends as failed (shorter in tests).
  int stall_seconds = 30;
  std::uint64_t size_limit = download_size_limit;  // smaller in tests
};

// Success carries nothing; the error is shown to the page as it stands.
Result<void> apply_self_update_in(const ApplyPlace& place, std::string_view version,
                                  std::string_view url, std::string_view sha256);

// In place of the running executable, downloading into the system's temporary folder.
Result<void> apply_self_update(std::string_view version, std::string_view url, std::string_view sha256);

// Tests only: while set, apply_self_update works in this place instead of the running
// executable's.
void override_apply_place(ApplyPlace place);
void clear_apply_place_override();

// The apply on the blocking pool; a fault of the work fails with "tarefa abortou: <description>".
asio::awaitable<Result<void>> apply_self_update_task(std::string version, std::string url,
                                                     std::string sha256);

// "não consegui abrir o instalador novo: <system error>".
std::string self_update_launch_error(const Error& system_error);

// Deletes the "exe.old" file left beside the running executable by an earlier update; ignores
// every failure.
void remove_stale_old_exe();
void remove_stale_old_exe_beside(const std::filesystem::path& executable);

}  // namespace vantorin::update
