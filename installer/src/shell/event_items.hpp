#pragma once
// The page hosts hand events to the page as a JSON array of [name, payload] items.

#include <string>
#include <string_view>

namespace vantorin::shell {

// "[name," with the name as a JSON string: how every item of that event begins.
std::string event_item_head(std::string_view event);
// One item, "[name,payload]", from its head and the payload's JSON text.
std::string event_item(std::string_view head, std::string_view payload);

}  // namespace vantorin::shell
