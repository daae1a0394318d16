/*
 * Starts a Python HTTP server script for tests and learns its port from a file the script writes
 * into the served root. On POSIX the script is spawned directly, then killed and reaped on
 * destruction. On Windows it is started on the host only under Wine, and it is stopped by the stop
 * file alone. serve maps a URL path to a file under the root.
 */
#include "testing/local_http_server.hpp"

#include "support/text.hpp"
#include "testing/host_links.hpp"

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace vantorin::testing {

namespace fs = std::filesystem;

bool running_under_wine() {
#ifdef _WIN32
  return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

LocalHttpServer::LocalHttpServer(const fs::path& python, const fs::path& script) {
  const fs::path port_file = root.path / "port";
#ifdef _WIN32
  // Outside Wine no host Python can be started, so base_url stays empty.
  if (!running_under_wine()) return;
  if (!start_host_program(python, {path_to_text(script), host_path(root.path), host_path(port_file)})) {
    return;
  }
#else
  std::vector<std::string> argv_text{python.string(), script.string(), root.path.string(),
                                     port_file.string()};
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
  pid = child;
#endif
  // Waits up to 20 seconds, checking every 20 ms; on timeout base_url stays empty.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (fs::exists(port_file, ec)) {
      base_url = "http://127.0.0.1:" + read_file(port_file);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

LocalHttpServer::~LocalHttpServer() {
  // The stop file is written on both systems; POSIX also sends SIGTERM and waits for the child.
  write_file(root.path / "stop", "");
#ifndef _WIN32
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
#else
  // The server sees the stop file within 0.2 s; give it that before its folder goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
#endif
}

std::string LocalHttpServer::serve(std::string_view url_path, std::string_view content) {
  fs::path file = root.path;
  // Splits on '/' and skips empty parts: "/a//b" becomes root/a/b.
  for (std::size_t start = 1; start <= url_path.size();) {
    std::size_t end = url_path.find('/', start);
    if (end == std::string_view::npos) end = url_path.size();
    if (end > start) file /= text_to_path(url_path.substr(start, end - start));
    start = end + 1;
  }
  write_file(file, content);
  return base_url + std::string(url_path);
}

}  // namespace vantorin::testing
