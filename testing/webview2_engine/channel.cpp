/*
 * Carries JSON lines between the engine and the test over one TCP socket. connect_to_test connects
 * once and stores the socket in `connection` before starting two detached threads. send_record
 * appends a finished line to `out_lines` under `out_lock`; the writer thread takes lines off that
 * queue and sends them outside the lock. The reader thread splits incoming bytes at newlines,
 * parses each line, and posts the resulting command to the UI thread. Records sent before a
 * connection exists are dropped.
 */
#include "channel.hpp"

#include "ui_queue.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

// Set during static initialisation, so "t" counts from when this module was loaded.
const auto started = std::chrono::steady_clock::now();

std::mutex out_lock;
std::condition_variable out_ready;
std::deque<std::string> out_lines;
SOCKET connection = INVALID_SOCKET;
// Set before any connection attempt is made, so a failed connection is never retried.
bool connect_tried = false;

// send may write only part of the buffer, so this loops until the whole line is out. On an error
// or a closed socket, the rest of the line is dropped.
void write_all(const std::string& line) {
  std::size_t done = 0;
  while (done < line.size()) {
    const int wrote = ::send(connection, line.data() + done, static_cast<int>(line.size() - done), 0);
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

void writer() {
  for (;;) {
    std::string line;
    {
      std::unique_lock guard(out_lock);
      // Waits with no timeout, and the loop never exits on its own.
      out_ready.wait(guard, [] { return !out_lines.empty(); });
      line = std::move(out_lines.front());
      out_lines.pop_front();
    }
    // Sending happens after the lock is released, so send_record never waits on the network.
    write_all(line);
  }
}

void reader(std::function<void(const json&)> on_command) {
  std::string pending;
  char buffer[65536];
  for (;;) {
    const int got = ::recv(connection, buffer, sizeof buffer, 0);
    // 0 means the test closed the connection and a negative value means an error. Either way the
    // reader stops and no more commands arrive.
    if (got <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(got));
    // One recv may hold several lines or only part of one, and `pending` keeps the unfinished
    // tail. Example: {"a":1}\n{"b posts one command and keeps {"b.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      // With exceptions off, a malformed line yields a discarded value instead of throwing inside
      // this thread.
      json command = json::parse(pending.substr(0, end), nullptr, false);
      pending.erase(0, end + 1);
      if (command.is_discarded()) {
        send_record({{"engine_error", "a line from the test is not JSON"}});
        continue;
      }
      post_to_ui([on_command, command = std::move(command)] { on_command(command); });
    }
  }
}

}  // namespace

void connect_to_test(std::function<void(const json&)> on_command) {
  if (connect_tried) return;
  connect_tried = true;
  const char* address = std::getenv("VANTORIN_TEST_ENGINE");
  if (!address || !*address) return;
  const std::string text = address;
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(text.substr(0, colon).c_str(), text.substr(colon + 1).c_str(), &hints, &found) != 0)
    return;
  // Only the first address getaddrinfo returns is tried, and only IPv4 addresses are asked for.
  SOCKET s = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  const bool connected = s != INVALID_SOCKET &&
                         ::connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0;
  freeaddrinfo(found);
  if (!connected) {
    if (s != INVALID_SOCKET) closesocket(s);
    return;
  }
  BOOL no_delay = TRUE;
  // Disables batching of small writes, so each short record line goes out at once.
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);
  // The socket is stored before either thread starts, because both threads read `connection`
  // without a lock.
  connection = s;
  // Both threads live as long as the process; the process ends them when it exits.
  std::thread(writer).detach();
  std::thread(reader, std::move(on_command)).detach();
}

void send_record(json record) {
  if (connection == INVALID_SOCKET) return;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  record["t"] = ms;
  // An indent of -1 keeps each record on one line, which the newline framing needs. The replace
  // handler substitutes invalid UTF-8 instead of throwing.
  std::string line = record.dump(-1, ' ', false, json::error_handler_t::replace);
  line += '\n';
  {
    std::lock_guard guard(out_lock);
    out_lines.push_back(std::move(line));
  }
  out_ready.notify_one();
}

}  // namespace vantorin::test_engine
