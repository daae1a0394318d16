#pragma once
// The window host seam: the application handle, its windows, events to the page, the folder
// dialog and the event loop. Each binary links exactly one host (webview2, webkitgtk, stdio or memory).
// Every operation may be called from any thread; a host marshals to its main thread as needed.

#include "support/error.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorin::shell {

// The label of the program's one window.
inline constexpr std::string_view main_window_label = "main";

struct Host;  // defined by the host that the binary links
struct SetupContext;  // shell/setup_context.hpp

// The running application. Cheap to copy; every copy refers to the same application.
struct AppHandle {
  std::shared_ptr<Host> host;
};

// A command's answer to the page: JSON whose object keys keep the order they were written in.
using Answer = nlohmann::ordered_json;

// How the shell answers one page call: with a JSON value, or by rejecting it with an error, whose
// whole chain is the text the page sees.
struct Responder {
  std::function<void(Result<Answer>)> answer;
};
void resolve(const Responder& responder, Answer value);
void reject(const Responder& responder, Error error);
void reject(const Responder& responder, std::string text);

// One call from the page. The payload is a JSON value, or raw bytes when the page sent those.
struct Invoke {
  std::string command;
  std::variant<nlohmann::json, std::vector<std::uint8_t>> payload;
  Responder responder;
  std::string window_label{main_window_label};
};

enum class WindowEventKind { close_requested, destroyed };
struct WindowEvent {
  std::string label;
  WindowEventKind kind;
};
enum class CloseAnswer { allow, prevent };

// Answers false when it does not know the command; the shell then rejects the call with
// "Command <name> not found".
using InvokeHandler = std::function<bool(const AppHandle&, Invoke&)>;
// For a close request the answer decides whether the window closes; it is ignored otherwise.
using WindowEventHandler = std::function<CloseAnswer(const AppHandle&, const WindowEvent&)>;

struct RunSpec {
  const SetupContext* context = nullptr;  // the compiled-in configuration, when there is one
  InvokeHandler on_invoke;
  WindowEventHandler on_window_event;
  std::function<void(const AppHandle&)> on_ready;  // once the application exists, before events
};

// Builds the application with its window "main" (hidden) and runs the event loop on the calling
// thread until the last window is gone.
Result<void> run(RunSpec spec);

bool has_window(const AppHandle& app, std::string_view label);
Result<void> show_window(const AppHandle& app, std::string_view label);
Result<void> focus_window(const AppHandle& app, std::string_view label);
Result<void> destroy_window(const AppHandle& app, std::string_view label);
Result<void> minimize_window(const AppHandle& app, std::string_view label);
Result<void> start_dragging(const AppHandle& app, std::string_view label);

// A payload as the hosts send it: its JSON text, on one line, malformed UTF-8 replaced.
inline std::string payload_text(const nlohmann::json& payload) {
  return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Sends one event of that name per payload, in order, to every listener of its name; the host
// takes the whole batch at once (one lock, one write, one delivery to the page). Each payload is
// the JSON text of one value, as `payload_text` writes it: the hosts pass it on as it stands.
Result<void> emit_each(const AppHandle& app, std::string_view event,
                       std::span<const std::string> payloads);
// Sends log lines as emit_each does, for an event of which the page shows only the newest `kept`:
// a window host holds no more of those lines that have not reached the page yet than the newest
// `kept` and a bounded number of bytes (shell/event_queue.hpp), and drops the older ones unsent;
// the hosts without a page (the driver, the tests' memory host) send every one.
Result<void> emit_lines(const AppHandle& app, std::string_view event,
                        std::span<const std::string> payloads, std::size_t kept);
// Sends an event with its JSON payload to every listener of its name.
inline Result<void> emit(const AppHandle& app, std::string_view event, const nlohmann::json& payload) {
  const std::string text = payload_text(payload);
  return emit_each(app, event, std::span(&text, 1));
}

// Opens the native folder picker without blocking; `done` gets the folder, or nothing when the
// user cancelled or no dialog could open.
void pick_folder(const AppHandle& app,
                 std::function<void(std::optional<std::filesystem::path>)> done);

// Runs `task` on the main (event-loop) thread.
void run_on_main(const AppHandle& app, std::function<void()> task);

// Shows the text in a modal error box with that caption and no owner window, and returns once it
// is dismissed: a window host, whose program has no console a user would see, shows it when a
// display can be opened; the headless hosts show nothing. Called before or after `run`.
void show_error_box(std::string_view text, std::string_view caption);

}  // namespace vantorin::shell
