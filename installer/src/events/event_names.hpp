#pragma once
// The names of the events the page listens to.

#include <string_view>

namespace vantorin::events {

inline constexpr std::string_view step_event = "setup://step";
inline constexpr std::string_view log_event = "setup://log";
inline constexpr std::string_view progress_event = "setup://progress";
inline constexpr std::string_view done_event = "setup://done";
inline constexpr std::string_view error_event = "setup://error";
// The window or the process is about to end; it carries nothing.
inline constexpr std::string_view closing_event = "app://closing";

}  // namespace vantorin::events
