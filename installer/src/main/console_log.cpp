/*
 * Turns VANTORIN_LOG and NO_COLOR into a level and a colour mode, maps both onto spdlog's enums,
 * and installs one named logger as spdlog's default. install_console_log chains the helpers:
 * filter text to LogLevel, NO_COLOR to wanted, and wanted plus the console's kind of colouring to
 * ColourMode.
 */
#include "main/console_log.hpp"

#include "platform/environment.hpp"
#include "support/text.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <array>
#include <memory>
#include <utility>

namespace vantorin::main {

LogLevel log_level_from_filter(const std::optional<std::string>& filter) {
  // Text that sanitize_utf8 would alter is not valid UTF-8 and is never matched. For example, "
  // Debug " trims and lowers to "debug", while "verbose" falls through to info.
  if (!filter || sanitize_utf8(*filter) != *filter) return LogLevel::info;
  const std::string name = to_lower(trim(*filter));
  static constexpr std::array<std::pair<std::string_view, LogLevel>, 8> names{{
      {"trace", LogLevel::trace},
      {"debug", LogLevel::debug},
      {"info", LogLevel::info},
      {"warn", LogLevel::warn},
      {"warning", LogLevel::warn},
      {"error", LogLevel::error},
      {"critical", LogLevel::critical},
      {"off", LogLevel::off},
  }};
  for (const auto& [text, level] : names) {
    if (name == text) return level;
  }
  return LogLevel::info;
}

bool log_colour_wanted(const std::optional<std::string>& no_color) {
  return !no_color || no_color->empty();
}

ColourMode log_colour_mode(bool wanted, platform::ConsoleColour system) {
  if (!wanted) return ColourMode::never;
  return system == platform::ConsoleColour::escape_sequences ? ColourMode::always : ColourMode::console_only;
}

namespace {
spdlog::color_mode spdlog_colour(ColourMode mode) {
  switch (mode) {
    case ColourMode::always: return spdlog::color_mode::always;
    case ColourMode::console_only: return spdlog::color_mode::automatic;
    case ColourMode::never: return spdlog::color_mode::never;
  }
  // Reached only for a value outside the listed enumerators, such as one made by a cast.
  return spdlog::color_mode::never;
}

spdlog::level::level_enum spdlog_level(LogLevel level) {
  switch (level) {
    case LogLevel::trace: return spdlog::level::trace;
    case LogLevel::debug: return spdlog::level::debug;
    case LogLevel::info: return spdlog::level::info;
    case LogLevel::warn: return spdlog::level::warn;
    case LogLevel::error: return spdlog::level::err;
    case LogLevel::critical: return spdlog::level::critical;
    case LogLevel::off: return spdlog::level::off;
  }
  return spdlog::level::info;
}
}  // namespace

Result<void> install_console_log(LogStream stream) {
  try {
    const auto mode =
        spdlog_colour(log_colour_mode(log_colour_wanted(platform::get_env("NO_COLOR")), platform::console_colour()));
    // spdlog's factory functions register the logger under this name, and registering the same
    // name a second time throws. The catch below turns that into a failure.
    std::shared_ptr<spdlog::logger> logger =
        stream == LogStream::standard_error ? spdlog::stderr_color_mt("vantorin-setup", mode)
                                            : spdlog::stdout_color_mt("vantorin-setup", mode);
    // %^ and %$ colour only the level name, and %.e adds milliseconds to the time.
    logger->set_pattern("%Y-%m-%dT%H:%M:%S%.e %^%l%$ %n: %v");
    logger->set_level(spdlog_level(log_level_from_filter(platform::get_env(log_filter_variable))));
    spdlog::set_default_logger(std::move(logger));
    return {};
  } catch (const std::exception& e) {
    return fail(std::string("unable to install the console log: ") + e.what());
  }
}

}  // namespace vantorin::main
