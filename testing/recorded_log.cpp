#include "testing/recorded_log.hpp"

#include "shell/memory/memory_host.hpp"

#include <nlohmann/json.hpp>

namespace vantorin::testing {

// Prints {step, stream, "line"} so failed comparisons show readably.
std::ostream& operator<<(std::ostream& out, const LoggedLine& logged) {
  return out << "{" << logged.step << ", " << logged.stream << ", \"" << logged.line << "\"}";
}

std::vector<LoggedLine> logged_lines(const shell::AppHandle& app) {
  std::vector<LoggedLine> lines;
  for (const auto& event : shell::memory::events(app)) {
    if (event.name != "setup://log") continue;
    // parse throws on malformed JSON and at() on a missing field, so a bad event fails the caller.
    const auto payload = nlohmann::json::parse(event.payload);
    lines.push_back({payload.at("step").get<std::string>(), payload.at("stream").get<std::string>(),
                     payload.at("line").get<std::string>()});
  }
  return lines;
}

std::vector<std::string> logged_lines(const shell::AppHandle& app, std::string_view stream) {
  std::vector<std::string> lines;
  // Filters the full decode, moving each kept line out of the temporary list.
  for (auto& logged : logged_lines(app)) {
    if (logged.stream == stream) lines.push_back(std::move(logged.line));
  }
  return lines;
}

}  // namespace vantorin::testing
