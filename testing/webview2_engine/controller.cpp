// The controller: the web view's stand-in child window in the host's window, with the bounds,
// visibility, focus and background colour the host gives it, each recorded.

#include "engine_state.hpp"

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

LRESULT CALLBACK view_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The host's window going away takes the web view's window with it.
  // Torn down inside one of the host's event handlers is what the runtime does not survive.
  if (message == WM_DESTROY) record("view_destroyed", {{"inside_callback", engine().raising > 0}});
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND make_view_window(HWND parent) {
  static const ATOM view_class = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = view_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"VantorinTestEngineView";
    return RegisterClassW(&window_class);
  }();
  (void)view_class;
  return CreateWindowExW(0, L"VantorinTestEngineView", L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                         parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

json rect_json(const RECT& r) { return json::array({r.left, r.top, r.right, r.bottom}); }

struct Controller final : ComObject<wv::ICoreWebView2Controller2> {
  wv::ICoreWebView2* web_view = make_web_view();
  BOOL visible = TRUE;
  RECT bounds{};
  double zoom = 1.0;
  wv::Color background{255, 255, 255, 255};

  Controller() { engine().web_view = web_view; }
  ~Controller() override {
    if (engine().web_view == web_view) engine().web_view = nullptr;
    web_view->Release();
  }

  bool answers(REFIID iid) const override {
    return ComObject::answers(iid) || iid == test_engine::iid<wv::ICoreWebView2Controller>;
  }

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = visible;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
    visible = value;
    record("visible", {{"value", value != FALSE}});
    if (engine().view) ShowWindow(engine().view, value ? SW_SHOWNA : SW_HIDE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* out) override {
    if (!out) return E_POINTER;
    *out = bounds;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override {
    bounds = value;
    record("bounds", {{"rect", rect_json(value)}});
    if (engine().view)
      MoveWindow(engine().view, value.left, value.top, value.right - value.left, value.bottom - value.top, FALSE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* out) override {
    if (!out) return E_POINTER;
    *out = zoom;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double value) override {
    zoom = value;
    record("zoom", {{"value", value}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(wv::ICoreWebView2ZoomFactorChangedEventHandler* h,
                                                  wv::EventToken* token) override {
    return hold_handler("ZoomFactorChanged", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(wv::EventToken token) override {
    return engine().other_handlers.remove(token);
  }
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT value, double factor) override {
    put_ZoomFactor(factor);
    return put_Bounds(value);
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(wv::MoveFocusReason reason) override {
    record("move_focus", {{"reason", static_cast<int>(reason)}});
    if (engine().view) SetFocus(engine().view);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(wv::ICoreWebView2MoveFocusRequestedEventHandler* h,
                                                   wv::EventToken* token) override {
    return hold_handler("MoveFocusRequested", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(wv::EventToken token) override {
    return engine().other_handlers.remove(token);
  }
  HRESULT STDMETHODCALLTYPE add_GotFocus(wv::ICoreWebView2FocusChangedEventHandler* h,
                                         wv::EventToken* token) override {
    return hold_handler("GotFocus", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_GotFocus(wv::EventToken token) override {
    return engine().other_handlers.remove(token);
  }
  HRESULT STDMETHODCALLTYPE add_LostFocus(wv::ICoreWebView2FocusChangedEventHandler* h,
                                          wv::EventToken* token) override {
    return hold_handler("LostFocus", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_LostFocus(wv::EventToken token) override {
    return engine().other_handlers.remove(token);
  }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(wv::ICoreWebView2AcceleratorKeyPressedEventHandler* h,
                                                      wv::EventToken* token) override {
    return hold_handler("AcceleratorKeyPressed", h, token);
  }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(wv::EventToken token) override {
    return engine().other_handlers.remove(token);
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = engine().parent;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override {
    record("parent_window");
    engine().parent = parent;
    if (engine().view) SetParent(engine().view, parent);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    record("parent_moved");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    record("close", {{"inside_callback", engine().raising > 0}});
    EngineState& state = engine();
    state.closed = true;
    state.web_message_received.clear();
    state.web_resource_requested.clear();
    state.navigation_starting.clear();
    state.new_window_requested.clear();
    state.process_failed.clear();
    state.other_handlers.clear();
    if (state.view && IsWindow(state.view)) DestroyWindow(state.view);
    state.view = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(wv::ICoreWebView2** out) override {
    return hand_out_held(web_view, out);
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(wv::Color* out) override {
    if (!out) return E_POINTER;
    *out = background;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(wv::Color value) override {
    record("background", {{"argb", json::array({value.a, value.r, value.g, value.b})}});
    // The runtime takes only an opaque or a fully transparent colour.
    if (value.a != 0 && value.a != 255) return E_INVALIDARG;
    background = value;
    return S_OK;
  }

};

}  // namespace

wv::ICoreWebView2Controller* make_controller(HWND parent) {
  EngineState& state = engine();
  state.parent = parent;
  state.closed = false;
  state.view = make_view_window(parent);
  ShowWindow(state.view, SW_SHOWNA);
  return new Controller;
}

}  // namespace vantorin::test_engine
