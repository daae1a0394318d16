#pragma once
// The asynchronous runtime: a worker pool for asynchronous commands and pipelines, a blocking pool
// for work that blocks, timers and tasks as C++20 coroutines on Asio.

#include "support/error.hpp"

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/defer.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vantorin::runtime {

// Both pools start on first use and live until the process ends; they are never joined, so a
// task still running does not hold the process open at exit.
asio::thread_pool& workers();
asio::thread_pool& blocking_pool();

// Text of an exception that ended a task.
std::string describe_exception(std::exception_ptr e);
// Called when a spawned task ends by throwing: the fault is reported, never fatal.
void report_task_fault(std::exception_ptr e);

// Runs `task` on the worker pool; nothing waits for it. The task never runs inside its caller, and
// from a worker it starts only once the caller's current step is over (the caller returns or
// suspends): the start is deferred to the end of that step, so whatever the caller does before
// it suspends (a command's answer to the page) comes before anything the task does. Posted, the
// start could go to another worker at once and race the caller; started directly, `co_spawn`
// would run the task inline up to its first suspension. From any other thread the start is
// posted.
inline void spawn(asio::awaitable<void> task) {
  asio::defer(workers(), [task = std::move(task)]() mutable {
    asio::co_spawn(workers(), std::move(task), [](std::exception_ptr e) {
      if (e) report_task_fault(e);
    });
  });
}

template <class T>
struct is_result : std::false_type {};
template <class T>
struct is_result<Result<T>> : std::true_type {};

// What spawn_blocking resumes its caller with: the work's own Result as it stands, any other value
// (or nothing) wrapped in one.
template <class R>
using BlockingResult = std::conditional_t<is_result<R>::value, R, Result<R>>;

// Runs `work` on the blocking pool and resumes the caller with its value, or with the description
// of the failure when it threw, wrapped in `fault_context` when one is given. A work that returns
// a Result gives that Result: its own error and a fault are both the error. The work is held
// behind a pointer from the start.
// Callers: GCC 12 destroys a lambda that owns something (a capture by value with a destructor)
// twice when the lambda is a temporary inside the co_await expression. Name the work first, then
// `co_await spawn_blocking(std::move(work))`; captureless or by-reference lambdas are fine inline.
// The context is a view for the same reason; the text it views must outlive the co_await.
template <class F, class R = std::invoke_result_t<std::decay_t<F>&>>
asio::awaitable<BlockingResult<R>> spawn_blocking(F&& work_in, std::string_view fault_context = {}) {
  using Work = std::decay_t<F>;
  using Out = BlockingResult<R>;
  auto work = std::make_shared<Work>(std::forward<F>(work_in));
  return asio::async_initiate<decltype(asio::use_awaitable), void(Out)>(
      [](auto handler, std::shared_ptr<Work> work, std::string_view fault_context) {
        asio::post(blocking_pool(), [handler = std::move(handler), work = std::move(work),
                                     fault_context]() mutable {
          Out out = [&]() -> Out {
            try {
              if constexpr (std::is_void_v<R>) {
                (*work)();
                return {};
              } else {
                return (*work)();
              }
            } catch (...) {
              Error fault = make_error(describe_exception(std::current_exception()));
              if (fault_context.empty()) return fail(std::move(fault));
              return fail(context(std::string(fault_context), std::move(fault)));
            }
          }();
          work.reset();  // the work's captures go on the thread that ran it
          auto ex = asio::get_associated_executor(handler);
          asio::post(ex, [handler = std::move(handler), out = std::move(out)]() mutable {
            std::move(handler)(std::move(out));
          });
        });
      },
      asio::use_awaitable, std::move(work), fault_context);
}

inline asio::awaitable<void> sleep(std::chrono::steady_clock::duration d) {
  asio::steady_timer timer(co_await asio::this_coro::executor, d);
  co_await timer.async_wait(asio::use_awaitable);
}

// Runs `task` on the worker pool and blocks the calling thread until it ends; an exception of the
// task is rethrown here.
template <class T>
T block_on(asio::awaitable<T> task) {
  std::promise<T> done;
  auto result = done.get_future();
  if constexpr (std::is_void_v<T>) {
    asio::co_spawn(workers(), std::move(task), [&done](std::exception_ptr e) {
      if (e) done.set_exception(e); else done.set_value();
    });
  } else {
    asio::co_spawn(workers(), std::move(task), [&done](std::exception_ptr e, T value) {
      if (e) done.set_exception(e); else done.set_value(std::move(value));
    });
  }
  return result.get();
}

}  // namespace vantorin::runtime
