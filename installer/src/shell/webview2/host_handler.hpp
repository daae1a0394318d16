#pragma once
// Handlers of the runtime that work on the host. The runtime may run one after the window has
// ended, even after the host is freed (a completion that comes while the fatal error's box pumps
// messages): such a handler holds the host weakly and does nothing once the host or its window is
// gone.

#include "shell/webview2/com_handler.hpp"
#include "shell/webview2/host.hpp"

#include <memory>
#include <utility>

namespace vantorin::shell::webview2 {

// A new handler that runs `body(host, args…)` while the host and its window live, else answers S_OK.
template <class Interface, class Body>
platform::ComPtr<Interface> make_host_handler(Host& host, Body body) {
  return make_handler<Interface>(
      [weak = std::weak_ptr<Host>(host.core.self), body = std::move(body)](auto... args) -> HRESULT {
        const std::shared_ptr<Host> alive = weak.lock();
        if (!alive || !alive->core.window_alive) return S_OK;
        return body(*alive, args...);
      });
}

}  // namespace vantorin::shell::webview2
