#pragma once
// The page hosts hand events to the page as a JSON array of [name, payload] items.

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

namespace vantorin::shell {

// `[name,payload]` for each payload, joined by commas: the items of one batch, in order.
std::string event_items(std::string_view event, std::span<const std::string> payloads);

}  // namespace vantorin::shell
