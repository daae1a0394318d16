#include "shell/bounded_json.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

using nlohmann::json;

BoundedJson parse_bounded_json(std::string_view text) {
  BoundedJson out;
  // The parser itself keeps its nesting on the heap; the callback stops the value from being built
  // below the bound (`depth` counts the containers around the one that starts).
  const json::parser_callback_t keep = [&out](int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= max_message_depth) {
      out.too_deep = true;
      return false;
    }
    return true;
  };
  out.value = json::parse(text, keep, /*allow_exceptions=*/false);
  return out;
}

std::string too_deep_text() {
  return fmt::format("message nested deeper than {} levels", max_message_depth);
}

}  // namespace vantorin::shell
