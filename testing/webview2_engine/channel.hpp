#pragma once
// The engine's line to the test that drives it: a loopback TCP connection to the address in
// VANTORIN_TEST_ENGINE ("127.0.0.1:<port>"), one JSON object a line in each direction.
// Records to the test are queued and written by a thread of their own; lines from the test are
// read by another thread and handed to the UI thread through `post_to_ui`, so the host's UI thread
// never waits for the test.

#include <nlohmann/json.hpp>

#include <functional>

namespace vantorin::test_engine {

// Connects once per process; later calls do nothing. Without the variable, or when nothing
// listens there, the engine runs on its own and its records go nowhere.
void connect_to_test(std::function<void(const nlohmann::json&)> on_command);

// Queues one record for the test, with "t" (milliseconds since the engine started) added.
void send_record(nlohmann::json record);

}  // namespace vantorin::test_engine
