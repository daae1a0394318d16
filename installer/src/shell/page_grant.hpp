#pragma once
// The shell operations the page may call, resolved when the program is built: the shell's default
// set of each group plus closing, minimising and dragging the window, each only from the window
// "main" and only from the page served out of the embedded assets. The program's own commands are
// outside the grant.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantorin::shell {

// Shell operations travel from the page as "shell:<group>|<operation>".
inline constexpr std::string_view shell_operation_prefix = "shell:";

struct PageGrant {
  std::span<const std::string_view> operations;  // "<group>|<operation>", sorted
  std::span<const std::string_view> windows;     // exact labels
  bool local_page_only = true;                   // never a remote origin
};

// The grant compiled into this program.
PageGrant page_grant();

struct PageCall {
  std::string_view operation;     // as the page called it, e.g. "shell:window|minimize"
  std::string_view window_label;  // the window whose page made the call
  bool from_local_page = false;   // the page was served from the embedded assets
};

bool is_shell_operation(std::string_view name);

// Nothing when the grant allows the call, else the refusal text
// "Command <operation> not allowed by ACL".
std::optional<std::string> check_page_call(const PageGrant& grant, const PageCall& call);

}  // namespace vantorin::shell
