#pragma once
// The four prerequisites, in the order the setup plan lists them and the installation installs
// them: Git, the Claude Code tool, Node.js LTS and the GitHub CLI. A row says how the tool is
// found and how it is installed when it is missing.

#include "events/emit.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace vantorin::deps {

// Plain function pointers: the installation's steps copy them, and a temporary with a destructor
// inside a co_await expression is destroyed twice by GCC 12.
using Finder = std::optional<std::filesystem::path> (*)();
using Procedure = asio::awaitable<Result<void>> (*)(events::MaybeApp);

// When winget has run, what says that the tool is there.
enum class AfterWinget : std::uint8_t {
  look_for_tool,  // the tool on PATH, or on the registry's Path when winget ended with 0
  trust_exit,     // winget ending with 0
};

struct Prerequisite {
  events::StepId step;
  std::string_view tool;       // the name it runs by; the presence text when it gives no version
  Finder find;
  std::string_view winget_id;  // tried first; empty: winget is not tried
  AfterWinget after_winget = AfterWinget::look_for_tool;
  Procedure fallback;          // runs when winget is not tried or did not give the tool
  std::string_view note;       // logged before the fallback when winget was tried; empty: nothing
};

// Git, Claude Code, Node.js and the GitHub CLI, in this order.
std::span<const Prerequisite> prerequisites();
// The row of a prerequisite's step; none for a step that is not one.
const Prerequisite* prerequisite(events::StepId step);
// The row whose tool runs by `name`; none when no prerequisite does.
const Prerequisite* prerequisite_named(std::string_view name);

// Installs the row's tool: winget first when it has a package, then the fallback when that did
// not give the tool. Logs under the row's step.
asio::awaitable<Result<void>> ensure_prerequisite(events::MaybeApp app, const Prerequisite& row);

}  // namespace vantorin::deps
