#pragma once
// The process-wide console log. The program's own code writes no records; the log carries what the
// libraries report. Each record is one line: time, level, origin and message.

#include "platform/console.hpp"
#include "support/error.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vantorin::main {

// The environment variable that sets the level filter, e.g. VANTORIN_LOG=debug.
inline constexpr std::string_view log_filter_variable = "VANTORIN_LOG";

enum class LogLevel { trace, debug, info, warn, error, critical, off };

// The level a filter text names (trace, debug, info, warn or warning, error, critical, off; any
// case, blanks around it ignored). A filter that is unset, not valid Unicode or not one of these
// gives info.
LogLevel log_level_from_filter(const std::optional<std::string>& filter);

// Colour unless NO_COLOR holds a non-empty value.
bool log_colour_wanted(const std::optional<std::string>& no_color);

enum class ColourMode { always, console_only, never };
// How the log colours its records: always when colour is wanted, wherever the records go; only on
// a console where colour is a console attribute (elsewhere there is nothing to colour, and the
// console's coloured writes would lose the text).
ColourMode log_colour_mode(bool wanted, platform::ConsoleColour system);

enum class LogStream { standard_output, standard_error };

// Where this binary's log goes, fixed when the binary is linked: the window program writes to
// standard output, the driver to standard error (its standard output is the protocol channel).
LogStream console_log_stream();

// Installs the log with the level and colour the environment asks for.
Result<void> install_console_log(LogStream stream);

}  // namespace vantorin::main
