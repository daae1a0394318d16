#pragma once
// What the update tests share: the local HTTP server, and curl (the host's curl directly on Linux,
// through the stand-in under Wine).

#include "platform/processes.hpp"
#include "platform/program_lookup.hpp"
#include "testing/local_http_server.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace vantorin::update::test {

namespace fs = std::filesystem;

inline testing::LocalHttpServer start_server() {
  return testing::LocalHttpServer(VANTORIN_TEST_PYTHON, VANTORIN_TEST_SERVER_SCRIPT);
}

// Makes "curl" resolve to a usable curl for the life of the record.
struct CurlForTests {
  testing::TempDir folder{"vantorin-curl"};
  CurlForTests() {
#ifdef _WIN32
    fs::copy_file(VANTORIN_CURL_STANDIN, folder.path / "curl.exe");
    platform::override_system_program_dirs({folder.path});
#endif
  }
  ~CurlForTests() {
#ifdef _WIN32
    platform::clear_system_program_dirs_override();
#endif
  }
};

// No curl anywhere.
struct NoCurl {
  testing::TempDir folder{"vantorin-no-curl"};
  NoCurl() { platform::override_system_program_dirs({folder.path}); }
  ~NoCurl() { platform::clear_system_program_dirs_override(); }
};

// Waits until `file` exists (a started program writes it); false after `limit`.
inline bool wait_for_file(const fs::path& file, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (fs::exists(file, ec)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The curl that `parent` started, once it runs (within 20 s).
inline std::optional<platform::ProcessId> curl_child_of(std::uint32_t parent) {
  std::optional<platform::ProcessId> found;
  vantorin::testing::poll_until(
      [&] {
        for (const auto& p : platform::process_snapshot().value_or(std::vector<platform::ProcessEntry>{})) {
          if (p.parent == parent && p.image_name.starts_with("curl")) found = p.pid;
        }
        return found.has_value();
      },
      std::chrono::seconds(20));
  return found;
}

}  // namespace vantorin::update::test

// Skips a test that needs the HTTP server when it could not start (Windows outside Wine).
#define REQUIRE_SERVER(server)                                                   \
  do {                                                                           \
    if ((server).base_url.empty()) GTEST_SKIP() << "no local HTTP server here"; \
  } while (0)
