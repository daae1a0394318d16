#include "commands/self_update_commands.hpp"

#include "commands/args.hpp"
#include "commands/window_lifecycle.hpp"
#include "commands/flag_guard.hpp"
#include "update/apply.hpp"
#include "update/check.hpp"

#include <fmt/format.h>

namespace vantorin::commands {

asio::awaitable<void> self_update_check_command(shell::AppHandle, SharedState, shell::Invoke call) {
  const auto offer = co_await update::check_self_update_task();
  // ordered_json all the way: the offer's keys reach the page in their own order.
  shell::resolve(call.responder, offer ? update::to_json(*offer) : shell::Answer());
}

bool close_for_self_update(const shell::AppHandle& app) { return close_and_exit(app, false); }

namespace {

struct ApplyArgs {
  std::string version, url, sha256;
};

// The three texts, or the dispatcher's text for the first one missing or not a text.
Result<ApplyArgs> read_apply_args(const shell::Invoke& call) {
  constexpr std::string_view name = "self_update_apply";
  ApplyArgs args;
  for (auto [key, out] : {std::pair{"version", &args.version}, std::pair{"url", &args.url},
                          std::pair{"sha256", &args.sha256}}) {
    auto value = read_string_arg(name, key, call);
    if (!value) return fail(std::move(value).error());
    *out = std::move(*value);
  }
  return args;
}

}  // namespace

asio::awaitable<void> self_update_apply_command(shell::AppHandle app, SharedState state, shell::Invoke call) {
  auto args = read_apply_args(call);
  if (!args) {
    shell::reject(call.responder, std::move(args).error());
    co_return;
  }
  // Given back unless the apply succeeded, before the page hears of the failure (it may try again
  // at once), and also when the task ends through a fault.
  auto release = take_flag(state, &SetupState::updating);
  if (!release) {
    shell::reject(call.responder, std::string(apply_running_text));
    co_return;
  }
  if (state->busy.load()) {
    release->give_back();
    shell::reject(call.responder, std::string(run_going_text));
    co_return;
  }
  auto outcome = co_await update::apply_self_update_task(std::move(args->version), std::move(args->url),
                                                         std::move(args->sha256));
  if (!outcome) {
    release->give_back();
    shell::reject(call.responder, std::move(outcome).error());
    co_return;
  }
  release->keep();  // this process is ending
  if (close_for_self_update(app)) shell::resolve(call.responder, nullptr);
}

}  // namespace vantorin::commands
