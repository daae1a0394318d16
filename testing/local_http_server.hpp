#pragma once
// A real HTTP server on 127.0.0.1 for tests, run by the host's Python (also from the Windows tests
// under Wine). It serves the files below `root`; see the server script for its special paths.

#include "testing/sandbox.hpp"

#include <filesystem>
#include <string>

namespace vantorin::testing {

struct LocalHttpServer {
  TempDir root{"vantorin-http"};
  std::string base_url;  // "http://127.0.0.1:<port>"; empty when the server did not start
  int pid = -1;          // POSIX: the server process

  // `python` and `script` are host paths.
  LocalHttpServer(const std::filesystem::path& python, const std::filesystem::path& script);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Writes a file to be served at `url_path` ("/a/b") and gives its full URL.
  std::string serve(std::string_view url_path, std::string_view content);
};

// Windows: whether the tests run under Wine, whose host programs they can start.
bool running_under_wine();

}  // namespace vantorin::testing
