#include "shell/event_items.hpp"

namespace vantorin::shell {

std::string event_items(std::string_view event, std::span<const nlohmann::json> payloads) {
  const auto dump = [](const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  const std::string head = "[" + dump(event) + ",";
  std::string items;
  for (const auto& payload : payloads) {
    if (!items.empty()) items += ',';
    items += head;
    items += dump(payload);
    items += ']';
  }
  return items;
}

}  // namespace vantorin::shell
