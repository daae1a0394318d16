/*
 * Tests the emitters against the memory shell host (make_app, events). It checks the step and
 * status name tables, the exact payload texts with their key order, and that the hand-written log
 * text matches the library's text. It also covers blank-line filtering, batches matching single
 * lines, timestamps, the event order of fail_step, and emitting without an application or through
 * a failing shell.
 */
#include "events/emit.hpp"

#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantorin::events {
namespace {

using shell::memory::events;
using shell::memory::make_app;
using shell::memory::RecordedEvent;

// Compact JSON text, so payloads are compared byte for byte.
std::string dump(const nlohmann::json& j) { return j.dump(); }

TEST(StepNames, EveryNumberMapsToItsNames) {
  const char* json_names[] = {"webview2", "git", "claude", "node", "gh", "payload", "shortcuts", "path",
                              "registry", "close_app", "remove_shortcuts", "remove_path",
                              "remove_registry", "remove_app", "remove_data"};
  const char* text_names[] = {"Webview2", "Git", "Claude", "Node", "Gh", "Payload", "Shortcuts", "Path",
                              "Registry", "CloseApp", "RemoveShortcuts", "RemovePath",
                              "RemoveRegistry", "RemoveApp", "RemoveData"};
  // This relies on StepId values 0 to 14 and StepStatus values 0 to 4 running in the listed order.
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(step_json_name(static_cast<StepId>(i)), json_names[i]);
    EXPECT_EQ(step_text_name(static_cast<StepId>(i)), text_names[i]);
  }
  const char* statuses[] = {"pending", "running", "ok", "skipped", "failed"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(status_json_name(static_cast<StepStatus>(i)), statuses[i]);
}

TEST(Payloads, KeysInByteOrderAndExactValues) {
  EXPECT_EQ(dump(step_payload(StepId::git, StepStatus::running, std::nullopt)),
            R"({"detail":null,"id":"git","status":"running"})");
  // An empty detail stays "" and does not become null.
  EXPECT_EQ(dump(step_payload(StepId::remove_shortcuts, StepStatus::ok, "")),
            R"({"detail":"","id":"remove_shortcuts","status":"ok"})");
  EXPECT_EQ(dump(log_payload(StepId::payload, "info", "  linha  ", 1700000000123)),
            R"({"line":"  linha  ","step":"payload","stream":"info","ts":1700000000123})");
  EXPECT_EQ(dump(progress_payload(StepId::payload, 42.0, std::nullopt)),
            R"({"msg":null,"pct":42.0,"step":"payload"})");
  // Each non-finite value gives a null pct while msg is kept.
  for (double odd : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(dump(progress_payload(StepId::payload, odd, "m")), R"({"msg":"m","pct":null,"step":"payload"})");
  EXPECT_EQ(dump(progress_payload(StepId::payload, std::nullopt, std::nullopt)),
            R"({"msg":null,"pct":null,"step":"payload"})");
  EXPECT_EQ(dump(done_payload("C:\\Vantorin", 1234, {})),
            R"({"elapsedMs":1234,"installDir":"C:\\Vantorin","ok":true,"warnings":[]})");
  EXPECT_EQ(dump(done_payload("d", 0, {"Git: falhou", "b"})),
            R"({"elapsedMs":0,"installDir":"d","ok":true,"warnings":["Git: falhou","b"]})");
  EXPECT_EQ(dump(error_payload(StepId::registry, "m", {})), R"({"logTail":[],"message":"m","step":"registry"})");
}

// The log payload written directly is the JSON library's text of the same payload, byte for byte,
// for every character that needs escaping and for text beyond ASCII; malformed UTF-8 comes out as
// valid JSON carrying the line as the output reader would have cleaned it.
TEST(Payloads, TheLogPayloadTextIsTheLibrarysText) {
  std::string controls;
  for (char c = 0; c < 0x20; ++c) controls += c;
  // The lines cover quotes and backslashes, DEL, multi-byte UTF-8, U+2028 and U+2029, and
  // "</script>", none of which may be escaped differently from the library. The "in\"fo" stream
  // checks that the stream value is escaped too.
  const std::string lines[] = {"", "plain", R"(aspas " e \ barra)", controls, "del \x7f",
                               "a\xC3\xA7\xC3\xA3o \xF0\x9F\x98\x80", "sep \xE2\x80\xA8 \xE2\x80\xA9",
                               "</script>"};
  for (const auto& line : lines) {
    for (const std::string_view stream : {"stdout", "stderr", "in\"fo"}) {
      EXPECT_EQ(log_payload_text(StepId::remove_data, stream, line, 1700000000123),
                shell::payload_text(log_payload(StepId::remove_data, stream, line, 1700000000123)))
          << line;
    }
  }
  // A stray 0xFF and a truncated three-byte sequence must still parse, carrying the sanitize_utf8
  // form of the line.
  const auto parsed = nlohmann::json::parse(log_payload_text(StepId::git, "stdout", "a\xFF" "b\xE2\x82", 0));
  EXPECT_EQ(parsed.at("line"), sanitize_utf8("a\xFF" "b\xE2\x82"));
}

TEST(LogLines, BlankLinesAreNotSent) {
  const auto app = make_app();
  // A non-breaking space alone counts as blank.
  for (const char* blank : {"", "   ", "\t\r\n", "\xC2\xA0"}) emit_log_line(app, StepId::git, "stdout", blank);
  EXPECT_TRUE(events(app).empty());
  emit_log_line(app, StepId::git, "stdout", "  ok  ");
  ASSERT_EQ(events(app).size(), 1u);
  const auto sent = nlohmann::json::parse(events(app)[0].payload);
  EXPECT_EQ(events(app)[0].name, "setup://log");
  // The line arrives untrimmed.
  EXPECT_EQ(sent["line"], "  ok  ");
  EXPECT_GT(sent["ts"].get<std::uint64_t>(), 1'600'000'000'000u);
}

// A batch sends what the same lines sent one by one would: an event per non-blank line, in order,
// each line unchanged.
TEST(LogLines, ABatchSendsEachNonBlankLineAsItsOwnEvent) {
  const std::vector<std::string> lines = {"", "  primeira  ", "\t\r\n", "segunda", "\xC2\xA0", " terceira"};
  const auto batched = make_app();
  emit_log_lines(batched, StepId::claude, "stderr", lines);
  const auto single = make_app();
  for (const auto& line : lines) emit_log_line(single, StepId::claude, "stderr", line);

  // The timestamp differs from call to call, so it is checked and then removed before comparing.
  const auto without_ts = [](const shell::AppHandle& app) {
    std::vector<std::string> sent;
    for (const auto& e : events(app)) {
      auto payload = nlohmann::json::parse(e.payload);
      EXPECT_EQ(e.name, "setup://log");
      EXPECT_GT(payload["ts"].get<std::uint64_t>(), 1'600'000'000'000u);
      payload.erase("ts");
      sent.push_back(payload.dump());
    }
    return sent;
  };
  const std::vector<std::string> expected = {
      R"({"line":"  primeira  ","step":"claude","stream":"stderr"})",
      R"({"line":"segunda","step":"claude","stream":"stderr"})",
      R"({"line":" terceira","step":"claude","stream":"stderr"})"};
  EXPECT_EQ(without_ts(batched), expected);
  EXPECT_EQ(without_ts(single), expected);

  emit_log_lines(batched, StepId::claude, "stderr", std::vector<std::string>{"", " "});
  emit_log_lines(std::nullopt, StepId::claude, "stderr", lines);
  // Neither an all-blank batch nor a call without an application adds an event.
  EXPECT_EQ(events(batched).size(), 3u);
}

TEST(LogLines, TimestampIsMillisecondsSince1970AndZeroBefore) {
  using namespace std::chrono;
  // 999,999 ns is under a millisecond and truncates, giving 2000. One second plus 5 ms gives 1005,
  // and a time before 1970 gives 0.
  EXPECT_EQ(log_timestamp_ms(system_clock::time_point(seconds(2) + nanoseconds(999'999))), 2000u);
  EXPECT_EQ(log_timestamp_ms(system_clock::time_point(seconds(1) + milliseconds(5))), 1005u);
  EXPECT_EQ(log_timestamp_ms(system_clock::time_point(-seconds(10))), 0u);
}

TEST(FailStep, SendsTheChainThreeTimesInOrder) {
  const auto app = make_app();
  // The chain joins the context and the error with ": ", as the expected message shows.
  fail_step(app, StepId::payload, context("gravando vantorin.exe", make_error("Acesso negado. (os error 5)")));
  const auto sent = events(app);
  ASSERT_EQ(sent.size(), 3u);
  const std::string message = "gravando vantorin.exe: Acesso negado. (os error 5)";
  EXPECT_EQ(sent[0].name, "setup://log");
  const auto log = nlohmann::json::parse(sent[0].payload);
  EXPECT_EQ(log["stream"], "stderr");
  EXPECT_EQ(log["line"], message);
  EXPECT_EQ(sent[1].name, "setup://step");
  EXPECT_EQ(sent[1].payload, dump(step_payload(StepId::payload, StepStatus::failed, message)));
  EXPECT_EQ(sent[2].name, "setup://error");
  EXPECT_EQ(sent[2].payload, dump(error_payload(StepId::payload, message, {})));
}

TEST(FailStep, BlankChainSkipsOnlyTheLogLine) {
  const auto app = make_app();
  // A chain of spaces is blank, so the log line is dropped while the step and error events are
  // still sent.
  fail_step(app, StepId::shortcuts, make_error("  "));
  const auto sent = events(app);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].name, "setup://step");
  EXPECT_EQ(sent[1].name, "setup://error");
}

TEST(Emitters, WithoutApplicationOrWithAFailingShellNothingBreaks) {
  const MaybeApp none;
  emit_step(none, StepId::git, StepStatus::ok);
  fail_step(none, StepId::payload, make_error("x"));
  const auto app = make_app();
  // Every shell operation now fails; emit_done must still return normally.
  shell::memory::fail_operations(app, true);
  emit_done(app, "d", 1, {});
  EXPECT_EQ(events(app).size(), 1u);  // attempted once, failure swallowed
}

}  // namespace
}  // namespace vantorin::events
