// The controller: the web view's stand-in child window in the host's window, with the bounds,
// visibility, focus and background colour the host gives it, each recorded.

#include "engine_state.hpp"

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

// Records when the view window is destroyed. `inside_callback` is true while engine().raising is
// above zero.
LRESULT CALLBACK view_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The host's window going away takes the web view's window with it.
  // Torn down inside one of the host's event handlers is what the runtime does not survive.
  if (message == WM_DESTROY) record("view_destroyed", {{"inside_callback", engine().raising > 0}});
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND make_view_window(HWND parent) {
  // The window class is registered once per process through a function-local static initialiser.
  // `view_class` exists only to force that registration.
  static const ATOM view_class = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = view_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"VantorinTestEngineView";
    return RegisterClassW(&window_class);
  }();
  (void)view_class;
  // The window starts at zero size and hidden. put_Bounds sizes it, and make_controller or
  // put_IsVisible shows it.
  return CreateWindowExW(0, L"VantorinTestEngineView", L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                         parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Records a RECT as [left, top, right, bottom]; for example, {0,0,800,600} becomes [0,0,800,600].
json rect_json(const RECT& r) { return json::array({r.left, r.top, r.right, r.bottom}); }

// Implements ICoreWebView2Controller2 and also answers for ICoreWebView2Controller. Both requests
// are given the same `face` pointer, because the Controller2 table begins with the Controller
// entries.
struct Controller final : ComObject<Controller, wv::ICoreWebView2Controller2> {
  static const wv::ICoreWebView2Controller2Vtbl table;
  // make_web_view runs during member initialisation, before the constructor body. The reference it
  // returns is owned here and released in the destructor.
  wv::ICoreWebView2* web_view = make_web_view();
  BOOL visible = TRUE;
  RECT bounds{};
  double zoom = 1.0;
  wv::COREWEBVIEW2_COLOR background{255, 255, 255, 255};

  // Publishes this controller and its web view in the engine state as plain, uncounted pointers.
  Controller() {
    engine().web_view = web_view;
    engine().controller = as<wv::ICoreWebView2Controller>();
  }
  ~Controller() {
    // Each pointer is cleared only if it still refers to this object, so a newer controller's
    // entries survive when an older one is deleted.
    if (engine().web_view == web_view) engine().web_view = nullptr;
    if (engine().controller == as<wv::ICoreWebView2Controller>()) engine().controller = nullptr;
    abi::release(web_view);
  }

  bool answers(REFIID iid) const {
    return ComObject::answers(iid) || iid == test_engine::iid<wv::ICoreWebView2Controller>;
  }

  HRESULT get_IsVisible(BOOL* out) {
    // null_page_pointer records a pointer into the null page as a host error. Such a pointer is
    // refused like a null one and is never written through.
    if (!out || null_page_pointer(out, "get_IsVisible")) return E_POINTER;
    *out = visible;
    return S_OK;
  }
  HRESULT put_IsVisible(BOOL value) {
    visible = value;
    record("visible", {{"value", value != FALSE}});
    // SW_SHOWNA shows the window without activating it, so the host's window keeps activation.
    if (engine().view) ShowWindow(engine().view, value ? SW_SHOWNA : SW_HIDE);
    return S_OK;
  }
  HRESULT get_Bounds(RECT* out) {
    if (!out || null_page_pointer(out, "get_Bounds")) return E_POINTER;
    *out = bounds;
    return S_OK;
  }
  HRESULT put_Bounds(RECT value) {
    bounds = value;
    record("bounds", {{"rect", rect_json(value)}});
    // MoveWindow takes a width and a height, not corners: {10,20,110,220} gives width 100 and
    // height 200. FALSE skips the repaint.
    if (engine().view)
      MoveWindow(engine().view, value.left, value.top, value.right - value.left, value.bottom - value.top, FALSE);
    return S_OK;
  }
  HRESULT get_ZoomFactor(double* out) {
    if (!out || null_page_pointer(out, "get_ZoomFactor")) return E_POINTER;
    *out = zoom;
    return S_OK;
  }
  HRESULT put_ZoomFactor(double value) {
    zoom = value;
    record("zoom", {{"value", value}});
    return S_OK;
  }
  HRESULT add_ZoomFactorChanged(wv::ICoreWebView2ZoomFactorChangedEventHandler* h,
                                                  wv::EventRegistrationToken* token) {
    // All of these other event kinds share engine().other_handlers. Each remove_ therefore takes a
    // token from that shared map whatever its kind.
    return hold_handler("ZoomFactorChanged", h, token);
  }
  HRESULT remove_ZoomFactorChanged(wv::EventRegistrationToken token) {
    return engine().other_handlers.remove(token);
  }
  // Sets the zoom first and the bounds second, recording each separately. Only the result of
  // put_Bounds is returned.
  HRESULT SetBoundsAndZoomFactor(RECT value, double factor) {
    put_ZoomFactor(factor);
    return put_Bounds(value);
  }
  HRESULT MoveFocus(wv::COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    record("move_focus", {{"reason", static_cast<int>(reason)}});
    if (engine().view) SetFocus(engine().view);
    return S_OK;
  }
  HRESULT add_MoveFocusRequested(wv::ICoreWebView2MoveFocusRequestedEventHandler* h,
                                                   wv::EventRegistrationToken* token) {
    return hold_handler("MoveFocusRequested", h, token);
  }
  HRESULT remove_MoveFocusRequested(wv::EventRegistrationToken token) {
    return engine().other_handlers.remove(token);
  }
  HRESULT add_GotFocus(wv::ICoreWebView2FocusChangedEventHandler* h,
                                         wv::EventRegistrationToken* token) {
    return hold_handler("GotFocus", h, token);
  }
  HRESULT remove_GotFocus(wv::EventRegistrationToken token) {
    return engine().other_handlers.remove(token);
  }
  HRESULT add_LostFocus(wv::ICoreWebView2FocusChangedEventHandler* h,
                                          wv::EventRegistrationToken* token) {
    return hold_handler("LostFocus", h, token);
  }
  HRESULT remove_LostFocus(wv::EventRegistrationToken token) {
    return engine().other_handlers.remove(token);
  }
  HRESULT add_AcceleratorKeyPressed(wv::ICoreWebView2AcceleratorKeyPressedEventHandler* h,
                                    wv::EventRegistrationToken* token) {
    record("add_handler", {{"event", "AcceleratorKeyPressed"}});
    // The add_handler record is written before this check. A handler that is refused gets
    // E_NOINTERFACE and no reference is kept to it.
    if (!host_object_answers(h, "AcceleratorKeyPressed")) return E_NOINTERFACE;
    return engine().accelerator_key_pressed.add(h, token, engine().next_token);
  }
  HRESULT remove_AcceleratorKeyPressed(wv::EventRegistrationToken token) {
    return engine().accelerator_key_pressed.remove(token);
  }
  HRESULT get_ParentWindow(HWND* out) {
    if (!out) return E_POINTER;
    *out = engine().parent;
    return S_OK;
  }
  HRESULT put_ParentWindow(HWND parent) {
    record("parent_window");
    engine().parent = parent;
    // Moves the existing view window under the new parent, if there is a view window.
    if (engine().view) SetParent(engine().view, parent);
    return S_OK;
  }
  HRESULT NotifyParentWindowPositionChanged() {
    record("parent_moved");
    return S_OK;
  }
  // Releases every registered handler of every kind and destroys the view window. The Controller
  // and its web view stay alive until their last Release, but `closed` is set so engine state
  // shows the close.
  HRESULT Close() {
    record("close", {{"inside_callback", engine().raising > 0}});
    EngineState& state = engine();
    state.closed = true;
    state.web_message_received.clear();
    state.web_resource_requested.clear();
    state.navigation_starting.clear();
    state.new_window_requested.clear();
    state.process_failed.clear();
    state.accelerator_key_pressed.clear();
    state.other_handlers.clear();
    // IsWindow is checked because the view window may already be gone along with the host's
    // window.
    if (state.view && IsWindow(state.view)) DestroyWindow(state.view);
    state.view = nullptr;
    return S_OK;
  }
  HRESULT get_CoreWebView2(wv::ICoreWebView2** out) {
    // The caller receives a reference of its own. A null web view is handed out as null.
    return hand_out_held(web_view, out);
  }
  HRESULT get_DefaultBackgroundColor(wv::COREWEBVIEW2_COLOR* out) {
    if (!out) return E_POINTER;
    *out = background;
    return S_OK;
  }
  HRESULT put_DefaultBackgroundColor(wv::COREWEBVIEW2_COLOR value) {
    // The runtime takes only an opaque or a fully transparent colour.
    const bool accepted = value.A == 0 || value.A == 255;
    record("background", {{"argb", json::array({value.A, value.R, value.G, value.B})}, {"accepted", accepted}});
    if (!accepted) return E_INVALIDARG;
    background = value;
    return S_OK;
  }
};

// Entries must follow the order of ICoreWebView2Controller2Vtbl. `slot` rejects an entry whose
// parameters differ at compile time, but not two entries with the same parameters swapped, such as
// add_GotFocus and add_LostFocus.
const wv::ICoreWebView2Controller2Vtbl Controller::table{
    ENGINE_UNKNOWN_ENTRIES(Controller),
    slot<&Controller::get_IsVisible>,
    slot<&Controller::put_IsVisible>,
    slot<&Controller::get_Bounds>,
    slot<&Controller::put_Bounds>,
    slot<&Controller::get_ZoomFactor>,
    slot<&Controller::put_ZoomFactor>,
    slot<&Controller::add_ZoomFactorChanged>,
    slot<&Controller::remove_ZoomFactorChanged>,
    slot<&Controller::SetBoundsAndZoomFactor>,
    slot<&Controller::MoveFocus>,
    slot<&Controller::add_MoveFocusRequested>,
    slot<&Controller::remove_MoveFocusRequested>,
    slot<&Controller::add_GotFocus>,
    slot<&Controller::remove_GotFocus>,
    slot<&Controller::add_LostFocus>,
    slot<&Controller::remove_LostFocus>,
    slot<&Controller::add_AcceleratorKeyPressed>,
    slot<&Controller::remove_AcceleratorKeyPressed>,
    slot<&Controller::get_ParentWindow>,
    slot<&Controller::put_ParentWindow>,
    slot<&Controller::NotifyParentWindowPositionChanged>,
    slot<&Controller::Close>,
    slot<&Controller::get_CoreWebView2>,
    slot<&Controller::get_DefaultBackgroundColor>,
    slot<&Controller::put_DefaultBackgroundColor>,
};

}  // namespace

// Resets the engine's per-controller state (parent, closed, view window) before the Controller is
// built. Its constructor then publishes the new controller and web view.
wv::ICoreWebView2Controller* make_controller(HWND parent) {
  EngineState& state = engine();
  state.parent = parent;
  state.closed = false;
  state.view = make_view_window(parent);
  ShowWindow(state.view, SW_SHOWNA);
  // The single reference the object is created with passes to the caller.
  return (new Controller)->as<wv::ICoreWebView2Controller>();
}

}  // namespace vantorin::test_engine
