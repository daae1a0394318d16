#pragma once
// Reading a message from the page or the driver's peer as JSON with a bound on how deeply its arrays
// and objects nest. Copying, comparing or writing a value recurses once per level, so a line of a
// hundred thousand nested arrays would otherwise end the program on a stack overflow.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vantorin::shell {

// Arrays and objects may nest this deep (the outermost counts as 1); the page's messages need a few.
inline constexpr int max_message_depth = 128;

struct BoundedJson {
  // The document; discarded when the text is not one JSON document (white space around it only).
  // Containers below the bound are left out of it.
  nlohmann::json value;
  // A container nested deeper than the bound was left out: the message is to be refused.
  bool too_deep = false;
};

// Parses without recursion and builds nothing below the bound, whatever the nesting of the text.
BoundedJson parse_bounded_json(std::string_view text);

// The answer to a message refused for its depth.
std::string too_deep_text();

}  // namespace vantorin::shell
