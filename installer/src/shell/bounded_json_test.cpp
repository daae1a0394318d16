/*
 * Tests parse_bounded_json with nesting right at the bound, one level past it, deep brackets
 * inside strings, unterminated input and trailing text. Each case checks both the too_deep flag
 * and whether the value was discarded.
 */
#include "shell/bounded_json.hpp"

#include <gtest/gtest.h>

namespace vantorin::shell {
namespace {

// nested(2, "1") gives "[[1]]"; with no inner text, the innermost array is empty.
std::string nested(int levels, std::string_view inner = "") {
  return std::string(static_cast<std::size_t>(levels), '[') + std::string(inner) +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(BoundedJson, DepthAtTheBoundIsKeptBeyondItRefused) {
  struct Case {
    std::string text;
    bool too_deep;
    bool discarded;
  };
  // An object counts as a level, so the value of "a" may hold only max_message_depth - 1 arrays.
  // 100000 unclosed brackets are both too deep and discarded, since the text never completes.
  const Case cases[] = {
      {nested(max_message_depth, "1"), false, false},
      {nested(max_message_depth + 1), true, false},
      {"{\"a\":" + nested(max_message_depth - 1) + "}", false, false},
      {"{\"a\":" + nested(max_message_depth) + "}", true, false},
      // Brackets inside strings are text, not nesting.
      {"[\"" + std::string(100000, '[') + "\"]", false, false},
      {nested(100000), true, false},
      {std::string(100000, '['), true, true},
      {"{\"a\":1} x", false, true},
      {"", false, true},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_bounded_json(c.text);
    EXPECT_EQ(parsed.too_deep, c.too_deep) << c.text.substr(0, 80);
    EXPECT_EQ(parsed.value.is_discarded(), c.discarded) << c.text.substr(0, 80);
  }
  // Dumping the deepest accepted value gives back its text, so nothing within the bound was
  // dropped.
  EXPECT_EQ(parse_bounded_json(nested(max_message_depth, "1")).value.dump(),
            nested(max_message_depth, "1"));
}

TEST(BoundedJson, WhatLiesBesideTheDeepPartIsKept) {
  // A call keeps its id and name, so that it can be answered with the refusal.
  const auto parsed = parse_bounded_json("{\"id\":7,\"args\":" + nested(100000) + ",\"cmd\":\"get_mode\"}");
  ASSERT_TRUE(parsed.too_deep);
  ASSERT_TRUE(parsed.value.is_object());
  EXPECT_EQ(parsed.value["id"], 7);
  EXPECT_EQ(parsed.value["cmd"], "get_mode");
  EXPECT_EQ(too_deep_text(), "message nested deeper than 128 levels");
}

}  // namespace
}  // namespace vantorin::shell
