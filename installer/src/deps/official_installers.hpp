#pragma once
// The ways to a prerequisite other than winget: to Git and gh when winget could not install them,
// to the Claude Code tool always. Each logs under its own step.

#include "events/emit.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

namespace vantorin::deps {

// The official installer, downloaded into the temporary folder and run only when its signature
// verifies (it is deleted otherwise).
asio::awaitable<Result<void>> install_official_git(events::MaybeApp app);

// The release archive, unpacked below %LOCALAPPDATA%\Programs\gh; its bin\gh.exe goes on PATH only
// when its signature verifies.
asio::awaitable<Result<void>> install_official_gh(events::MaybeApp app);

// The official install script, then the `claude` it should have put in place.
asio::awaitable<Result<void>> run_claude_install_script(events::MaybeApp app);

}  // namespace vantorin::deps
