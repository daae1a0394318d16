#pragma once
// What the parts of the WebView2 host share. The window and every WebView2 object are touched on
// the UI thread only (an STA thread running the message loop); other threads reach it through
// messages posted to the window, and the fields under the two locks.

#include "platform/windows/com_error.hpp"
#include "shell/host_core.hpp"
#include "shell/setup_context.hpp"
#include "shell/webview2/webview2_abi.hpp"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vantorin::shell {

struct Host {
  HostCore core;
  const SetupContext* context = nullptr;
  DWORD ui_thread = 0;

  // UI thread only.
  HWND window = nullptr;
  platform::ComPtr<webview2::ICoreWebView2Environment> environment;
  platform::ComPtr<webview2::ICoreWebView2Controller> controller;
  platform::ComPtr<webview2::ICoreWebView2> view;
  std::optional<Error> failure;  // why the window could not be built; the run answers it

  std::atomic<HWND> message_window{nullptr};  // where other threads post; null once destroyed

  std::mutex tasks_lock;
  std::deque<std::function<void()>> tasks;

  PageEvents events;
};

namespace webview2 {

// The window class of the window "main"; tests find the window by it.
inline constexpr const wchar_t* window_class = L"VantorinSetupWindow";

// Messages the window posts to itself.
inline constexpr UINT run_tasks_message = WM_APP + 1;
inline constexpr UINT events_queued_message = WM_APP + 2;
inline constexpr UINT_PTR events_timer = 1;
inline constexpr UINT_PTR acknowledgement_timer = 2;

// Runs `task` at once on the UI thread, else queues it for the message loop; dropped once the
// window is gone.
void on_main(Host& host, std::function<void()> task);
// Queues `task` for the message loop, also from the UI thread itself.
void post_later(Host& host, std::function<void()> task);
void run_queued_tasks(Host& host);

// Each answers the web view's failure, if any, as an error; the view is the host's.
Result<void> apply_settings(Host& host);
// Turns the browser's own keys off (reload, back, forward) through `settings`, or, on a runtime
// too old for that setting, through the controller's AcceleratorKeyPressed.
Result<void> stop_browser_keys(Host& host, ICoreWebView2Settings* settings);
Result<void> connect_asset_requests(Host& host);
Result<void> connect_navigation_policy(Host& host);
Result<void> connect_bridge(Host& host);
// Adds the page scripts one after another, then calls `then` on the UI thread.
void add_page_scripts(Host& host, std::function<void(Result<void>)> then);

// The page's scripts as this host runs them: the bridge wrapped around window.chrome.webview.
std::vector<std::wstring> page_scripts_for_webview(const SetupContext& context);

// Sends the next batch of events when none is with the page (shell/event_delivery.hpp).
void flush_events(Host& host);
// The page's acknowledgement of batch `number`, or the host's time limit for it.
void batch_acknowledged(Host& host, std::uint64_t number);

// Brings the web view in line with the window: visible unless minimised, filling the client area.
void fit_view(Host& host);

// The object handed to environment creation: the window's extra browser arguments.
platform::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(std::wstring arguments);

}  // namespace webview2
}  // namespace vantorin::shell
