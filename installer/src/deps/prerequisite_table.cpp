/*
 * Holds the fixed table of prerequisite rows and finds a row by step or by tool name with a linear
 * search. The pointers it returns point into namespace-scope storage, so they stay valid for the
 * whole run.
 */
#include "deps/prerequisite_table.hpp"

#include "deps/addresses.hpp"
#include "deps/official_installers.hpp"
#include "deps/tool_lookup.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace vantorin::deps {

using events::StepId;

namespace {

// Node.js comes from winget only: without it, the user is told where to get it.
asio::awaitable<Result<void>> point_to_node_website(events::MaybeApp) {
  // Always fails, so when winget cannot give Node.js the step ends with an error that carries the
  // website address.
  co_return fail("winget indisponível — instale o Node.js em " + std::string(node_website_url));
}

// Steps and tool names are unique across the rows, so each lookup has at most one match; node is
// the only row that trusts winget's exit code.
constexpr std::array<Prerequisite, 4> table{{
    {.step = StepId::git, .tool = "git", .find = [] { return find_in_path("git"); }, .winget_id = "Git.Git",
     .fallback = &install_official_git, .note = "winget indisponível — baixando o instalador oficial do Git…"},
    {.step = StepId::claude, .tool = "claude", .find = &find_claude, .winget_id = "",
     .fallback = &run_claude_install_script, .note = ""},
    {.step = StepId::node, .tool = "node", .find = [] { return find_in_path("node"); },
     .winget_id = "OpenJS.NodeJS.LTS", .after_winget = AfterWinget::trust_exit, .fallback = &point_to_node_website,
     .note = ""},
    {.step = StepId::gh, .tool = "gh", .find = [] { return find_in_path("gh"); }, .winget_id = "GitHub.cli",
     .fallback = &install_official_gh, .note = "winget indisponível/falhou — baixando o gh oficial (zip, sem admin)…"},
}};

}  // namespace

std::span<const Prerequisite> prerequisites() { return table; }

const Prerequisite* prerequisite(StepId step) {
  // A miss returns end(), which becomes the null result.
  const auto* row = std::ranges::find(table, step, &Prerequisite::step);
  return row == table.end() ? nullptr : row;
}

const Prerequisite* prerequisite_named(std::string_view name) {
  const auto* row = std::ranges::find(table, name, &Prerequisite::tool);
  return row == table.end() ? nullptr : row;
}

}  // namespace vantorin::deps
