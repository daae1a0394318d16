#include "testing/recorded_steps.hpp"

#include "shell/memory/memory_host.hpp"

#include <nlohmann/json.hpp>

namespace vantorin::testing {

std::vector<std::string> rows(const shell::AppHandle& app) {
  std::vector<std::string> out;
  for (const auto& event : shell::memory::events(app)) {
    if (event.name != "setup://step") continue;
    const auto payload = nlohmann::json::parse(event.payload);
    std::string row = payload["id"].get<std::string>() + " " + payload["status"].get<std::string>();
    // For {"id":"copy","status":"done","detail":null} the row is "copy done"; a detail "2 files"
    // would make "copy done 2 files".
    if (!payload["detail"].is_null()) row += " " + payload["detail"].get<std::string>();
    out.push_back(row);
  }
  return out;
}

}  // namespace vantorin::testing
