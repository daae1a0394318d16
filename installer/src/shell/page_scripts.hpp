#pragma once
// The two scripts the window host runs in every page load before the page's own code. The first
// makes the bridge global `window.__VANTORIN__` (invoke, event listen/unlisten, the window's
// minimise, close, start-dragging and toggle-maximise, drag regions); the second adds the dialog
// member to that global.
//
// The bridge script is the body of a function of one parameter, `post`, which the host supplies:
// post(text) sends one JSON message {"cmd": name, "args": value} to the native side and answers a
// promise of the reply text, {"ok": value} or {"err": text}. The host delivers events by calling
// window[event_delivery_function]([[name, payload], …]) with a batch of events, oldest first.

#include <string_view>

namespace vantorin::shell {

inline constexpr std::string_view event_delivery_function = "__vantorinDeliver";
// window[frame_drawn_function]() answers a promise that settles once the page has drawn its next
// frame (or after 100 ms, as a hidden page draws none): a host that sends it after a batch sends
// the next batch only then, so the page draws between batches.
inline constexpr std::string_view frame_drawn_function = "__vantorinFrameDrawn";
inline constexpr std::string_view drag_region_attribute = "data-vantorin-drag-region";

std::string_view bridge_script();
std::string_view dialog_script();

}  // namespace vantorin::shell
