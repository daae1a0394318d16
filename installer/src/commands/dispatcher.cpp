/*
 * Routes each page call by command name to a body from command_table. A synchronous body runs on
 * the thread that delivered the call; an asynchronous one is spawned on the runtime. Unknown names
 * return false.
 */
#include "commands/dispatcher.hpp"

#include "runtime/runtime.hpp"

#include <algorithm>

namespace vantorin::commands {

namespace {
// An asynchronous command that ends through an internal fault still answers the page.
asio::awaitable<void> run_async_command(AsyncCommand body, shell::AppHandle app, SharedState state,
                                        shell::Invoke call) {
  // Copied before the call is moved into the body, so a fault can still be answered.
  const shell::Responder responder = call.responder;
  std::exception_ptr fault;
  try {
    co_await body(std::move(app), std::move(state), std::move(call));
  } catch (...) {
    fault = std::current_exception();
  }
  if (fault) {
    runtime::report_task_fault(fault);
    shell::reject(responder, runtime::describe_exception(fault));
  }
}
}  // namespace

bool invoke_dispatcher(const shell::AppHandle& app, const SharedState& state, shell::Invoke& call) {
  const auto table = command_table();
  // The comparison is exact: case and trailing spaces count.
  const auto entry = std::find_if(table.begin(), table.end(),
                                  [&](const CommandEntry& e) { return e.name == call.command; });
  if (entry == table.end()) return false;
  if (entry->sync) {
    entry->sync(app, *state, call);
  } else {
    // The dispatcher returns once the task is spawned, without waiting for the body to run.
    runtime::spawn(run_async_command(entry->async, app, state, std::move(call)));
  }
  return true;
}

shell::InvokeHandler make_invoke_handler(SharedState state) {
  return [state = std::move(state)](const shell::AppHandle& app, shell::Invoke& call) {
    return invoke_dispatcher(app, state, call);
  };
}

}  // namespace vantorin::commands
