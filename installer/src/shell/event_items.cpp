/*
 * Builds the "[name,payload]" items of the page's event array, so one head serves every payload of
 * a call.
 */
#include "shell/event_items.hpp"

#include "shell/shell.hpp"

namespace vantorin::shell {

std::string event_item_head(std::string_view event) { return "[" + payload_text(event) + ","; }

std::string event_item(std::string_view head, std::string_view payload) {
  std::string item;
  item.reserve(head.size() + payload.size() + 1);
  item += head;
  item += payload;
  item += ']';
  return item;
}

}  // namespace vantorin::shell
