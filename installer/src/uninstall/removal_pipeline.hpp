#pragma once
// Removing an installation: end its running copies, delete the shortcuts, the PATH entry, the
// uninstall entry, the folder and, when asked, the user data. Every step reports itself; no
// failure of a step stops the run, which then ends with "setup://done". A folder that is not an
// installation of the app is refused before any step (see run_uninstall_pipeline).

#include "events/emit.hpp"
#include "uninstall/removal_outcome.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorin::uninstall {

// The application's user data folder: APPDATA joined with "vantorin"; none when APPDATA is unset,
// empty or not absolute, so a relative folder is never deleted.
std::optional<std::filesystem::path> user_data_dir();

// How the data removal ends when the retries gave up on the folder: `left` files resisted the
// best-effort pass, `scheduled` tells whether the clean-up at the next sign-in was registered,
// `removed` whether one more full removal then worked. A warning carries the detail.
struct DataFallbackEnd {
  events::StepStatus status;
  std::string detail;
  bool warning = false;
};
DataFallbackEnd data_fallback_end(const std::filesystem::path& data, std::uint64_t left, bool scheduled,
                                  bool removed);

// Runs the removal of `dir` and answers what it left (see removal_outcome.hpp). A folder that is
// not an installation of the app (see integration::removable_install_folder) is refused before any
// step: the first row fails with the reason, "setup://error" follows, nothing is touched, and the
// reason is returned. An internal fault (an exception) during the steps is caught here and reported
// on the step that ran.
asio::awaitable<Result<RemovalOutcome>> run_uninstall_pipeline(events::MaybeApp app, std::filesystem::path dir,
                                                               bool remove_user_data);

}  // namespace vantorin::uninstall
