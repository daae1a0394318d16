#include "shell/host_core.hpp"

#include "shell/memory/memory_host.hpp"
#include "shell/page_grant.hpp"
#include "shell/setup_context.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace vantorin::shell {
namespace {

using nlohmann::json;

// The routing of the page's calls against the memory host, which records the window calls.
struct PageCalls : ::testing::Test {
  SetupContext context = [] {
    SetupContext with_grant{};
    with_grant.grant = page_grant();
    return with_grant;
  }();
  AppHandle app = memory::make_app();
  PageEvents events;
  std::vector<std::string> invoked;
  CloseAnswer close_answer = CloseAnswer::allow;
  RunSpec spec = [this] {
    RunSpec made{};
    made.context = &context;
    made.on_invoke = [this](const AppHandle&, Invoke& call) {
      if (call.command != "known") return false;
      invoked.push_back(call.command);
      resolve(call.responder, "done");
      return true;
    };
    made.on_window_event = [this](const AppHandle&, const WindowEvent&) { return close_answer; };
    return made;
  }();
  int maximised = 0;

  // The answer of one call: the value, or "err: <text>".
  json call(const json& message, bool local = true) {
    std::optional<Result<Answer>> answer;
    take_page_call({app, spec, &events, [this] { ++maximised; }}, message, local,
                   Responder{[&](Result<Answer> got) { answer = std::move(got); }});
    if (!answer) return "no answer";
    return *answer ? json(**answer) : json("err: " + answer->error().chain());
  }
};

TEST_F(PageCalls, EachCallIsAnsweredAsTheGrantAndTheOriginAllow) {
  const struct {
    json message;
    bool local;
    json answer;
  } cases[] = {
      {{{"cmd", "known"}}, true, "done"},
      {{{"cmd", "known"}}, false, "err: Command known not allowed by ACL"},
      {{{"cmd", "unknown"}}, true, "err: Command unknown not found"},
      {{{"cmd", "shell:dialog|open"}}, true, "err: Command shell:dialog|open not allowed by ACL"},
      {{{"cmd", "shell:window|minimize"}}, false, "err: Command shell:window|minimize not allowed by ACL"},
      // Granted, but no host carries it out.
      {{{"cmd", "shell:app|version"}}, true, "err: Command shell:app|version not found"},
      {{{"cmd", 7}}, true, "err: invalid message"},
      {json::array({"known"}), true, "err: invalid message"},
      {{{"cmd", "shell:event|listen"}, {"args", {{"event", "e"}}}}, true,
       "err: invalid args for command shell:event|listen: missing required key id"},
      {{{"cmd", "shell:event|unlisten"}, {"args", {{"id", 1}}}}, true,
       "err: invalid args for command shell:event|unlisten: missing required key event"},
      {{{"cmd", "shell:window|toggle_maximize"}}, true, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.message, c.local), c.answer) << c.message.dump();
  EXPECT_EQ(invoked, std::vector<std::string>{"known"});
  EXPECT_EQ(maximised, 1);
  EXPECT_TRUE(memory::window_calls(app).empty());
}

TEST_F(PageCalls, ListenersDecideWhatIsQueuedAndEachBatchIsScheduledOnce) {
  const std::string payloads[] = {"1", R"("two")"};
  EXPECT_FALSE(queue_events(events, "log", payloads));  // nobody listens yet
  EXPECT_EQ(call({{"cmd", "shell:event|listen"}, {"args", {{"event", "log"}, {"id", 4}}}}), 4);
  EXPECT_EQ(call({{"cmd", "shell:event|listen"}, {"args", {{"event", "log"}, {"id", 5}}}}), 5);
  EXPECT_TRUE(queue_events(events, "log", payloads));
  EXPECT_FALSE(queue_events(events, "log", std::span(payloads, 1)));  // already scheduled
  EXPECT_FALSE(queue_events(events, "other", payloads));
  EXPECT_EQ(take_queued_events(events), R"(["log",1],["log","two"],["log",1])");
  EXPECT_EQ(take_queued_events(events), "");

  // One listener left still receives; none left drops the event.
  EXPECT_EQ(call({{"cmd", "shell:event|unlisten"}, {"args", {{"event", "log"}, {"id", 4}}}}), 4);
  EXPECT_TRUE(queue_events(events, "log", std::span(payloads, 1)));
  EXPECT_EQ(call({{"cmd", "shell:event|unlisten"}, {"args", {{"event", "log"}, {"id", 5}}}}), 5);
  EXPECT_TRUE(events.listeners.empty());
  forget_listeners(events);
  EXPECT_EQ(take_queued_events(events), "");
  EXPECT_FALSE(queue_events(events, "log", payloads));
}

TEST_F(PageCalls, ABudgetTakesTheOldestWholeCallsAndLeavesTheRestToTheHost) {
  EXPECT_EQ(call({{"cmd", "shell:event|listen"}, {"args", {{"event", "log"}, {"id", 1}}}}), 1);
  const std::string first[] = {"1", "2"};
  const std::string second[] = {"3"};
  const std::string third[] = {R"("four")"};
  EXPECT_TRUE(queue_events(events, "log", first));
  EXPECT_FALSE(queue_events(events, "log", second));
  EXPECT_FALSE(queue_events(events, "log", third));

  // One call's items go whole even when they alone exceed the budget.
  EXPECT_EQ(take_queued_events(events, 4), R"(["log",1],["log",2])");
  EXPECT_TRUE(has_queued_events(events));
  // What is left is the host's to take: queuing more schedules no flush.
  EXPECT_FALSE(queue_events(events, "log", second));
  EXPECT_EQ(take_queued_events(events, 24), R"(["log",3],["log","four"])");
  EXPECT_EQ(take_queued_events(events, 1000), R"(["log",3])");
  EXPECT_FALSE(has_queued_events(events));
  EXPECT_TRUE(queue_events(events, "log", second));
}

// The delivery both window hosts follow: one batch with the page at a time, at most the budget
// of whole emits, the next once the page acknowledged the last; a new document starts afresh.
TEST_F(PageCalls, OneBatchIsWithThePageUntilItIsAcknowledged) {
  EXPECT_EQ(call({{"cmd", "shell:event|listen"}, {"args", {{"event", "log"}, {"id", 1}}}}), 1);
  const std::string line = '"' + std::string(event_batch_budget / 2, 'x') + '"';
  const std::string one[] = {line};
  EXPECT_TRUE(queue_events(events, "log", one));
  EXPECT_FALSE(queue_events(events, "log", one));
  EXPECT_FALSE(queue_events(events, "log", one));

  const EventBatch first = take_event_batch(events);
  EXPECT_EQ(first.items, R"(["log",)" + line + "]");  // two would exceed the budget
  EXPECT_TRUE(take_event_batch(events).items.empty()) << "a second batch while the first is with the page";
  EXPECT_FALSE(event_batch_acknowledged(events, first.number + 1));  // not the batch with the page
  EXPECT_TRUE(take_event_batch(events).items.empty());
  EXPECT_TRUE(event_batch_acknowledged(events, first.number));  // more is queued: take it now
  EXPECT_FALSE(event_batch_acknowledged(events, first.number)) << "acknowledged twice";

  const EventBatch second = take_event_batch(events);
  EXPECT_GT(second.number, first.number);
  EXPECT_FALSE(second.items.empty());
  // A new document: nothing of the old one is with the page, and its late answer releases nothing.
  forget_listeners(events);
  EXPECT_FALSE(event_batch_acknowledged(events, second.number));
  EXPECT_EQ(call({{"cmd", "shell:event|listen"}, {"args", {{"event", "log"}, {"id", 2}}}}), 2);
  EXPECT_TRUE(queue_events(events, "log", one)) << "the new document's first event schedules a flush";
  const EventBatch third = take_event_batch(events);
  EXPECT_EQ(third.items, R"(["log",)" + line + "]");
  EXPECT_FALSE(event_batch_acknowledged(events, third.number));  // nothing more queued
  EXPECT_TRUE(take_event_batch(events).items.empty());
}

TEST_F(PageCalls, WindowOperationsReachTheWindowAndTheCloseHandlerDecides) {
  EXPECT_EQ(call({{"cmd", "shell:window|minimize"}}), nullptr);
  EXPECT_EQ(call({{"cmd", "shell:window|start_dragging"}}), nullptr);
  close_answer = CloseAnswer::prevent;
  EXPECT_EQ(call({{"cmd", "shell:window|close"}}), nullptr);
  EXPECT_TRUE(has_window(app, "main"));
  close_answer = CloseAnswer::allow;
  EXPECT_EQ(call({{"cmd", "shell:window|close"}}), nullptr);
  EXPECT_FALSE(has_window(app, "main"));
  // Once the window is gone a close request does nothing.
  request_close(app, spec.on_window_event);
  EXPECT_EQ(memory::window_calls(app), (std::vector<memory::WindowCall>{
                                           {"minimize", "main"}, {"start_dragging", "main"}, {"destroy", "main"}}));
}

TEST(OnWindow, RunsOnlyForAWindowThatExists) {
  const AppHandle app = memory::make_app();
  int ran = 0;
  EXPECT_TRUE(on_window(app, "main", [&] {
                ++ran;
                return Result<void>{};
              }).has_value());
  const auto other = on_window(app, "other", [&] {
    ++ran;
    return Result<void>{};
  });
  ASSERT_FALSE(other.has_value());
  EXPECT_EQ(other.error().chain(), "janela other não existe");
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace vantorin::shell
