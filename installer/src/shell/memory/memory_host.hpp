#pragma once
// The in-process host for unit tests: no window, no loop of its own. It records every event and
// every call that reaches the window, answers folder dialogs when the test says so, and can be
// told to fail.

#include "shell/shell.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantorin::shell::memory {

struct RecordedEvent {
  std::string name;
  std::string payload;  // the JSON text as the page would receive it
};

struct WindowCall {
  std::string op;  // show, focus, destroy, minimize, start_dragging
  std::string label;
  bool operator==(const WindowCall&) const = default;
};

// An application whose window "main" exists (hidden).
AppHandle make_app();

std::vector<RecordedEvent> events(const AppHandle& app);
std::vector<WindowCall> window_calls(const AppHandle& app);
void clear_records(const AppHandle& app);

// Makes every window operation on an existing window and every emit fail from now on (they are
// still recorded).
void fail_operations(const AppHandle& app, bool fail);

// Runs `observer` on the emitting thread after every emit from now on, outside the host's lock:
// a test can watch a task's progress as it happens, or hold the task at a point of its choosing.
void observe_events(const AppHandle& app, std::function<void(const RecordedEvent&)> observer);

// Whether events are kept for `events` from now on (they are by default); the observer sees them
// either way. A test of a flood of events watches them without holding them all.
void keep_events(const AppHandle& app, bool keep);

// Folder dialogs opened so far and not yet answered.
int open_dialogs(const AppHandle& app);
// Answers the oldest open dialog; false when none is open.
bool answer_dialog(const AppHandle& app, std::optional<std::filesystem::path> folder);

// Calls `handler` with one page call and waits for its answer, as the page would. Gives nothing
// when no answer came within `timeout`; "Command <name> not found" when the handler refused.
std::optional<Result<Answer>> invoke(
    const InvokeHandler& handler, const AppHandle& app, std::string command, nlohmann::json args,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace vantorin::shell::memory
