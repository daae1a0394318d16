#include "runtime/channel.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantorin::runtime {
namespace {

TEST(Runtime, BlockingWorkGivesItsValueOrTheFaultDescription) {
  auto value = block_on([]() -> asio::awaitable<Result<int>> {
    co_return co_await spawn_blocking([] { return 41 + 1; });
  }());
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, 42);

  auto failed = block_on([]() -> asio::awaitable<Result<void>> {
    co_return co_await spawn_blocking([] { throw std::runtime_error("boom"); });
  }());
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().message().find("boom"), std::string::npos);
}

// A work that returns a Result gives that Result itself, and its error is the caller's error
// unchanged; a fault is the error too, inside the caller's context when one is given.
TEST(Runtime, BlockingWorkThatReturnsAResultIsNotWrappedAgain) {
  auto value = block_on([]() -> asio::awaitable<Result<int>> {
    co_return co_await spawn_blocking([]() -> Result<int> { return 42; });
  }());
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, 42);

  auto refused = block_on([]() -> asio::awaitable<Result<int>> {
    co_return co_await spawn_blocking([]() -> Result<int> { return fail("recusado"); }, "tarefa abortou");
  }());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().chain(), "recusado");

  auto faulted = block_on([]() -> asio::awaitable<Result<void>> {
    co_return co_await spawn_blocking([]() -> Result<void> { throw std::runtime_error("boom"); },
                                      "tarefa abortou");
  }());
  ASSERT_FALSE(faulted.has_value());
  EXPECT_EQ(faulted.error().chain(), "tarefa abortou: exceção não tratada: boom");
}

TEST(Runtime, AThrowingSpawnedTaskDoesNotEndTheProcess) {
  std::promise<void> ran;
  spawn([](std::promise<void>* ran) -> asio::awaitable<void> {
    ran->set_value();
    throw std::runtime_error("fault in a task");
    co_return;
  }(&ran));
  ran.get_future().wait();
  // The runtime still works afterwards.
  EXPECT_EQ(block_on([]() -> asio::awaitable<int> {
              co_await sleep(std::chrono::milliseconds(5));
              co_return 7;
            }()),
            7);
}

// A task spawned from a worker never runs inside its caller: it can wait for what the caller does
// after `spawn`. Started inline, it would wait for its own caller and give up.
TEST(Runtime, ASpawnedTaskStartsAfterItsCallerGoesOn) {
  std::promise<void> caller_went_on;
  std::promise<bool> task_saw;
  auto went_on = caller_went_on.get_future().share();
  block_on([](std::promise<void>& caller_went_on, std::shared_future<void> went_on,
              std::promise<bool>& task_saw) -> asio::awaitable<void> {
    spawn([](std::shared_future<void> went_on, std::promise<bool>* saw) -> asio::awaitable<void> {
      saw->set_value(went_on.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
      co_return;
    }(went_on, &task_saw));
    caller_went_on.set_value();
    co_return;
  }(caller_went_on, went_on, task_saw));
  EXPECT_TRUE(task_saw.get_future().get());
}

// Nor does it start beside its caller on another worker while the caller's step still runs: what
// the caller does after `spawn`, up to its next suspension, comes first (a command answers before
// its task's first event). The caller dawdles after `spawn`, long enough for an idle worker to
// have picked a posted task up.
TEST(Runtime, ASpawnedTaskStartsOnlyOnceItsCallersStepIsOver) {
  for (int run = 0; run < 20; ++run) {
    std::atomic<bool> step_over{false};
    std::promise<bool> task_saw;
    block_on([](std::atomic<bool>& step_over, std::promise<bool>& task_saw) -> asio::awaitable<void> {
      spawn([](std::atomic<bool>* step_over, std::promise<bool>* saw) -> asio::awaitable<void> {
        saw->set_value(step_over->load());
        co_return;
      }(&step_over, &task_saw));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      step_over = true;
      co_return;
    }(step_over, task_saw));
    ASSERT_TRUE(task_saw.get_future().get()) << "run " << run;
  }
}

TEST(Channel, DeliversEverySentValueInOrderThenCloses) {
  auto [sender, receiver] = make_channel<int>();
  std::vector<std::thread> producers;
  for (int p = 0; p < 2; ++p) {
    producers.emplace_back([sender = sender, p] {
      for (int i = 0; i < 1000; ++i) send(sender, p * 1000 + i);
    });
  }
  sender = {};  // only the producers' copies keep it open
  for (auto& t : producers) t.join();
  producers.clear();

  const auto received = block_on([](Receiver<int> rx) -> asio::awaitable<std::vector<int>> {
    std::vector<int> got;
    while (auto v = co_await receive(rx)) got.push_back(*v);
    co_return got;
  }(receiver));
  ASSERT_EQ(received.size(), 2000u);
  int last[2] = {-1, 999};
  for (int v : received) {  // each producer's values arrive in its own order
    const int p = v / 1000;
    EXPECT_GT(v, last[p]);
    last[p] = v;
  }
}

TEST(Channel, ReceiverWaitsForALateSender) {
  auto [sender, receiver] = make_channel<std::string>();
  std::thread late([s = std::move(sender)]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    send(s, std::string("linha"));
    s = {};
  });
  const auto got = block_on([](Receiver<std::string> rx) -> asio::awaitable<std::vector<std::string>> {
    std::vector<std::string> all;
    while (auto v = co_await receive(rx)) all.push_back(*v);
    co_return all;
  }(receiver));
  late.join();
  EXPECT_EQ(got, std::vector<std::string>{"linha"});
}

}  // namespace
}  // namespace vantorin::runtime
