#pragma once
// The vocabulary of the progress events: which step, and in which state.

#include <cstdint>
#include <string_view>

namespace vantorin::events {

enum class StepId : std::uint8_t {
  webview2, git, claude, node, gh, payload, shortcuts, path, registry,  // installation
  close_app, remove_shortcuts, remove_path, remove_registry, remove_app, remove_data,  // removal
};

enum class StepStatus : std::uint8_t { pending, running, ok, skipped, failed };

// The JSON form of a step ("remove_shortcuts").
std::string_view step_json_name(StepId id);
// The text form of a step ("RemoveShortcuts"), which names it in warnings.
std::string_view step_text_name(StepId id);
std::string_view status_json_name(StepStatus status);

}  // namespace vantorin::events
