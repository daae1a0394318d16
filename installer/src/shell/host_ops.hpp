#pragma once
// What each host does its own way, for the host core (shell/host_core.hpp) to call: every host
// library defines these.

#include "shell/shell.hpp"

#include <string_view>

namespace vantorin::shell {

struct HostCore;  // shell/host_core.hpp

enum class WindowOp { show, focus, destroy, minimize, start_dragging };

// The core's part of the host: each host's Host holds one.
HostCore& core_of(Host& host);

// Carries out `op` on the window "main", which existed when the core checked. Called from any
// thread: a window host runs it on its main thread, unless its windowing says otherwise.
Result<void> carry_out(const AppHandle& app, WindowOp op);

}  // namespace vantorin::shell
