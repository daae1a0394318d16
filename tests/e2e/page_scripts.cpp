// Writes the page scripts of the compiled-in configuration, the texts the window hosts inject, as
// one JSON array on standard output: the end-to-end harness runs the page on them.

#include "config/generated_context.hpp"
#include "platform/console.hpp"

#include <nlohmann/json.hpp>

namespace {
int write_page_scripts() {
  const auto context = vantorin::config::generated_context({});
  nlohmann::json scripts = nlohmann::json::array();
  for (const auto script : context.page_scripts) scripts.push_back(script);
  vantorin::platform::use_binary_stdio();
  vantorin::platform::write_stdout(scripts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  return 0;
}
}  // namespace

#ifdef _WIN32
int wmain() { return write_page_scripts(); }  // the Windows programs link with -municode
#else
int main() { return write_page_scripts(); }
#endif
