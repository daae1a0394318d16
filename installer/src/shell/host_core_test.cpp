#include "shell/host_core.hpp"

#include "shell/memory/memory_host.hpp"
#include "shell/page_grant.hpp"
#include "shell/setup_context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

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

// The delivery both window hosts follow: one batch with the page at a time, everything queued in
// it, the next once the page acknowledged the last; a new document starts afresh.
TEST_F(PageCalls, OneBatchIsWithThePageUntilItIsAcknowledged) {
  EXPECT_EQ(call({{"cmd", "shell:event|listen"}, {"args", {{"event", "log"}, {"id", 1}}}}), 1);
  const std::string one[] = {"1"};
  const std::string two[] = {"2"};
  EXPECT_TRUE(queue_events(events, "log", one));
  EXPECT_FALSE(queue_lines(events, "log", two, 500));

  const EventBatch first = take_event_batch(events);
  EXPECT_EQ(first.items, R"(["log",1],["log",2])");
  EXPECT_TRUE(queue_events(events, "log", one));
  EXPECT_TRUE(take_event_batch(events).items.empty()) << "a second batch while the first is with the page";
  EXPECT_FALSE(queue_events(events, "log", two)) << "the host takes it once the page answers";
  EXPECT_FALSE(event_batch_acknowledged(events, first.number + 1));  // not the batch with the page
  EXPECT_TRUE(take_event_batch(events).items.empty());
  EXPECT_TRUE(event_batch_acknowledged(events, first.number));  // more is queued: take it now
  EXPECT_FALSE(event_batch_acknowledged(events, first.number)) << "acknowledged twice";

  const EventBatch second = take_event_batch(events);
  EXPECT_GT(second.number, first.number);
  EXPECT_EQ(second.items, R"(["log",1],["log",2])");
  // A new document: nothing of the old one is with the page, and its late answer releases nothing.
  forget_listeners(events);
  EXPECT_FALSE(event_batch_acknowledged(events, second.number));
  EXPECT_EQ(call({{"cmd", "shell:event|listen"}, {"args", {{"event", "log"}, {"id", 2}}}}), 2);
  EXPECT_TRUE(queue_lines(events, "log", two, 500)) << "the new document's first event schedules a flush";
  const EventBatch third = take_event_batch(events);
  EXPECT_EQ(third.items, R"(["log",2])");
  EXPECT_FALSE(event_batch_acknowledged(events, third.number));  // nothing more queued
  EXPECT_TRUE(take_event_batch(events).items.empty());
}

// A page that draws slowly: it takes a batch only every so many emits, acknowledges it, and keeps,
// as the real page does, the newest `kept` log lines it received.
struct SlowPage {
  std::size_t kept = 500;
  std::deque<std::string> lines;        // the texts of the lines it keeps, oldest first
  std::vector<std::string> others;      // the names of the other events, in arrival order
  std::vector<std::string> order;       // every event received: its name, or "line <text>"
  std::size_t largest_batch_lines = 0;  // the most lines one batch held

  void take(PageEvents& events) {
    const EventBatch batch = take_event_batch(events);
    receive(batch);
    (void)event_batch_acknowledged(events, batch.number);
  }

  void receive(const EventBatch& batch) {
    if (batch.items.empty()) return;
    std::size_t batch_lines = 0;
    for (const auto& item : json::parse("[" + batch.items + "]")) {
      const std::string name = item[0].get<std::string>();
      if (name == "setup://log") {
        ++batch_lines;
        const std::string text = item[1]["line"].get<std::string>();
        order.push_back("line " + text.substr(0, text.find(' ')));
        lines.push_back(text);
        if (lines.size() > kept) lines.pop_front();
      } else {
        others.push_back(name);
        order.push_back(name);
      }
    }
    largest_batch_lines = std::max(largest_batch_lines, batch_lines);
  }
};

// A log event's payload for a text that needs no escaping.
std::string log_payload(std::string_view text) {
  return R"({"line":")" + std::string(text) + R"(","step":"git","stream":"stdout","ts":0})";
}

// Whatever a child prints and however slowly the page draws, the log lines that wait for the page
// stay within its limits in lines and bytes, the page receives the newest lines, and the events
// that are not log lines are never dropped and go out with the next batch.
TEST(PageEventBounds, WhatWaitsForThePageStaysBounded) {
  const struct {
    const char* name;
    long lines;            // lines of the burst
    std::size_t per_emit;  // lines per emit, as the runner sends what one read completed
    std::size_t line_bytes;
    int emits_per_frame;   // how many emits come while the page draws one batch
  } cases[] = {
      {"a million short lines, a slow page", 1'000'000, 700, 60, 300},
      {"one 64 MiB line in 64 KiB pieces", 1024, 1, 64 * 1024, 64},
      {"a burst the page keeps up with", 20'000, 700, 60, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageEvents events;
    for (const char* name : {"setup://log", "setup://step", "setup://done", "app://closing"}) listen(events, name, 1);
    SlowPage page;
    std::size_t most_lines = 0, most_bytes = 0;
    const long middle = c.lines / 2;
    long step_after = -1;  // the lines before the step: those numbered below this
    long next = 0;
    for (int emit = 0; next < c.lines; ++emit) {
      if (emit % c.emits_per_frame == 0) page.take(events);
      std::vector<std::string> payloads;
      for (std::size_t i = 0; i < c.per_emit && next < c.lines; ++i, ++next) {
        std::string text = std::to_string(next) + " ";
        text.resize(std::max(c.line_bytes, text.size()), 'x');
        payloads.push_back(log_payload(text));
      }
      (void)queue_lines(events, "setup://log", payloads, page.kept);
      // A step in the middle of the burst, as the next prerequisite starts.
      if (next - static_cast<long>(payloads.size()) < middle && next >= middle) {
        (void)queue_events(events, "setup://step", std::vector<std::string>{R"({"id":"claude"})"});
        step_after = next;
      }
      {
        std::lock_guard guard(events.lock);
        most_lines = std::max(most_lines, events.lines.size());
        most_bytes = std::max(most_bytes, events.line_bytes);
      }
    }
    // The run ends and the window closes while the burst's last batch is with the page: the end
    // and the closing go out with the very next batch.
    const EventBatch last_of_burst = take_event_batch(events);
    ASSERT_FALSE(last_of_burst.items.empty());
    (void)queue_events(events, "setup://done", std::vector<std::string>{"{}"});
    (void)queue_events(events, "app://closing", std::vector<std::string>{"null"});
    page.receive(last_of_burst);
    EXPECT_TRUE(event_batch_acknowledged(events, last_of_burst.number));
    EXPECT_EQ(page.others, std::vector<std::string>{"setup://step"});
    page.take(events);
    EXPECT_EQ(page.others, (std::vector<std::string>{"setup://step", "setup://done", "app://closing"}));
    EXPECT_FALSE(has_queued_events(events));

    EXPECT_LE(most_lines, page.kept);
    EXPECT_LE(most_bytes, pending_line_bytes);
    EXPECT_LE(page.largest_batch_lines, page.kept) << "the page received more than it keeps";
    // The newest lines reached the page, as many as the byte bound lets wait: all the page keeps
    // of short lines.
    const std::size_t fit = std::min<std::size_t>(page.kept, pending_line_bytes / (c.line_bytes + 64));
    ASSERT_GE(page.lines.size(), fit);
    for (std::size_t i = 0; i < fit; ++i) {
      const std::string& text = page.lines[page.lines.size() - fit + i];
      EXPECT_EQ(text.substr(0, text.find(' ')), std::to_string(c.lines - static_cast<long>(fit - i)));
    }
    // The lines arrive in their order, and the step among them where it was emitted.
    long last = -1;
    bool after_step = false;
    for (const auto& event : page.order) {
      if (event == "setup://step") {
        after_step = true;
        continue;
      }
      if (!event.starts_with("line ")) continue;
      const long n = std::stol(event.substr(5));
      EXPECT_GT(n, last);
      EXPECT_EQ(n >= step_after, after_step) << n;
      last = n;
    }
  }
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
