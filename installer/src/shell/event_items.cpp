#include "shell/event_items.hpp"

#include "shell/shell.hpp"

namespace vantorin::shell {

std::string event_items(std::string_view event, std::span<const std::string> payloads) {
  const std::string head = "[" + payload_text(event) + ",";
  std::string items;
  for (const auto& payload : payloads) {
    if (!items.empty()) items += ',';
    items += head;
    items += payload;
    items += ']';
  }
  return items;
}

}  // namespace vantorin::shell
