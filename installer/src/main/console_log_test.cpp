#include "main/console_log.hpp"

#include <gtest/gtest.h>

namespace vantorin::main {
namespace {

using platform::ConsoleColour;

TEST(ConsoleLog, ColourIsOnUnlessNoColorHoldsAValue) {
  struct Case {
    std::optional<std::string> no_color;
    ConsoleColour system;
    ColourMode mode;
  };
  const Case cases[] = {
      // Escape sequences colour the records wherever they go, a pipe or a file included.
      {std::nullopt, ConsoleColour::escape_sequences, ColourMode::always},
      {"", ConsoleColour::escape_sequences, ColourMode::always},
      {"1", ConsoleColour::escape_sequences, ColourMode::never},
      {" ", ConsoleColour::escape_sequences, ColourMode::never},
      // Console attributes exist only on a console.
      {std::nullopt, ConsoleColour::console_attributes, ColourMode::console_only},
      {"", ConsoleColour::console_attributes, ColourMode::console_only},
      {"true", ConsoleColour::console_attributes, ColourMode::never},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log_colour_mode(log_colour_wanted(c.no_color), c.system), c.mode)
        << c.no_color.value_or("(unset)") << " " << static_cast<int>(c.system);
  }
}

}  // namespace
}  // namespace vantorin::main
