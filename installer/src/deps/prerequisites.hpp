#pragma once
// Installing the outside tools the application needs when they are missing: Git, the Claude Code
// tool, Node.js LTS and the GitHub CLI. Each procedure logs under its own step and gives success
// or an error value; the installation pipeline frames it as a step.

#include "events/emit.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstddef>

#include <string>

namespace vantorin::deps {

// winget first; when Git is still not on PATH, the official installer, run only when its
// signature verifies.
asio::awaitable<Result<void>> ensure_git(events::MaybeApp app);
// The official install script.
asio::awaitable<Result<void>> ensure_claude(events::MaybeApp app);
// winget only.
asio::awaitable<Result<void>> ensure_node(events::MaybeApp app);
// winget first; when gh is still not on PATH, the release archive unpacked below
// %LOCALAPPDATA%\Programs\gh, whose bin\gh.exe must pass the trust check before it goes on PATH.
asio::awaitable<Result<void>> ensure_gh(events::MaybeApp app);

// The release query's answer is one address: more than this on either output, or no answer within
// the time limit, is a failed query (PowerShell is ended).
inline constexpr std::size_t git_release_answer_limit = 4 * 1024;
inline constexpr std::chrono::seconds git_release_query_time_limit{30};

// The newest 64-bit Git for Windows installer's address from the releases API, or the fixed
// address when that query fails or gives anything but an https address. Logs nothing.
asio::awaitable<std::string> git_installer_url();

}  // namespace vantorin::deps
