/*
 * Maps each StepId and StepStatus to its names by using the enumerator's value as an index into a
 * fixed table.
 */
#include "events/step.hpp"

#include <array>

namespace vantorin::events {

namespace {
struct StepNames {
  std::string_view json, text;
};
// Rows must stay in the enumerators' order: RemoveShortcuts is row 10 because remove_shortcuts has
// value 10. at throws std::out_of_range for a value past the last row.
constexpr std::array<StepNames, 15> step_names{{
    {"webview2", "Webview2"},
    {"git", "Git"},
    {"claude", "Claude"},
    {"node", "Node"},
    {"gh", "Gh"},
    {"payload", "Payload"},
    {"shortcuts", "Shortcuts"},
    {"path", "Path"},
    {"registry", "Registry"},
    {"close_app", "CloseApp"},
    {"remove_shortcuts", "RemoveShortcuts"},
    {"remove_path", "RemovePath"},
    {"remove_registry", "RemoveRegistry"},
    {"remove_app", "RemoveApp"},
    {"remove_data", "RemoveData"},
}};
// Indexed the same way by StepStatus, with pending at 0.
constexpr std::array<std::string_view, 5> status_names{"pending", "running", "ok", "skipped",
                                                       "failed"};
}  // namespace

std::string_view step_json_name(StepId id) { return step_names.at(static_cast<std::size_t>(id)).json; }
std::string_view step_text_name(StepId id) { return step_names.at(static_cast<std::size_t>(id)).text; }
std::string_view status_json_name(StepStatus status) {
  return status_names.at(static_cast<std::size_t>(status));
}

}  // namespace vantorin::events
