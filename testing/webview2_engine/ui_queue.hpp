#pragma once
// Work for the host's UI thread, delivered from inside its message dispatch as the runtime
// delivers completions and events: a message-only window created on that thread takes posted
// tasks in order.

#include <functional>

namespace vantorin::test_engine {

// Creates the window on the calling thread (the host's UI thread); later calls do nothing.
void start_ui_queue();

// Runs `task` on the UI thread from the message loop; callable from any thread.
void post_to_ui(std::function<void()> task);

}  // namespace vantorin::test_engine
