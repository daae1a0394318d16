/*
 * Records WM_SETTINGCHANGE broadcasts on Windows: the constructor starts a thread that registers a
 * window class, creates a hidden top-level window pointing at the shared State, and pumps its
 * messages. The window procedure appends each area text to State under its mutex, areas copies
 * them out under the same mutex, and the destructor posts WM_QUIT and joins the thread. Other
 * builds never listen and say why.
 */
#include "testing/setting_change_listener.hpp"

#include <mutex>

#ifdef _WIN32
#include "platform/windows/wide.hpp"

#include <windows.h>

#include <future>
#include <thread>
#endif

namespace vantorin::testing {

#ifdef _WIN32

struct SettingChangeListener::State {
  // mutable so the const areas() can lock it.
  mutable std::mutex lock;
  std::vector<std::string> areas;
  std::string why_not;
  HWND window = nullptr;
  std::thread pump;
};

namespace {
LRESULT CALLBACK listener_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_SETTINGCHANGE) {
    // The State pointer is read from GWLP_USERDATA; messages arriving before it is set find 0 and
    // are not recorded.
    auto* state = reinterpret_cast<SettingChangeListener::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state) {
      std::lock_guard guard(state->lock);
      // A null lParam is recorded as empty text.
      state->areas.push_back(l ? platform::narrow(reinterpret_cast<const wchar_t*>(l)) : std::string());
    }
  }
  // Every message still goes to the default procedure after recording.
  return DefWindowProcW(window, message, w, l);
}
}  // namespace

SettingChangeListener::SettingChangeListener() : state(std::make_unique<State>()) {
  std::promise<void> ready;
  auto created = ready.get_future();
  // ready is captured by reference; the constructor waits on its future before returning, so it
  // still exists when the thread sets it.
  state->pump = std::thread([this, &ready] {
    WNDCLASSW type{};
    type.lpfnWndProc = listener_procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"VantorinSettingChangeListener";
    // The result is not checked: when the class already exists, creation below uses the registered
    // one.
    RegisterClassW(&type);
    // A top-level window (a message-only window gets no broadcasts), never shown.
    HWND window = CreateWindowExW(0, type.lpszClassName, L"listener", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                                  type.hInstance, nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
    else state->why_not = "no window can be made here (no display)";
    // Set before ready is signalled, so listening() sees the final value once the constructor
    // returns.
    state->window = window;
    ready.set_value();
    if (!window) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    // The window is destroyed on the thread that created it, as Windows requires.
    DestroyWindow(window);
  });
  // Blocks until the window exists or its creation failed.
  created.wait();
}

SettingChangeListener::~SettingChangeListener() {
  // WM_QUIT ends the thread's GetMessageW loop; with no window the thread has already returned, so
  // join does not block.
  if (state->window) PostMessageW(state->window, WM_QUIT, 0, 0);
  state->pump.join();
}

bool SettingChangeListener::listening() const { return state->window != nullptr; }

#else

struct SettingChangeListener::State {
  mutable std::mutex lock;
  std::vector<std::string> areas;
  std::string why_not = "the Linux build has no windows to broadcast to";
};

SettingChangeListener::SettingChangeListener() : state(std::make_unique<State>()) {}
SettingChangeListener::~SettingChangeListener() = default;
// Never listening on this build.
bool SettingChangeListener::listening() const { return false; }

#endif

std::string SettingChangeListener::why_not() const { return state->why_not; }

std::vector<std::string> SettingChangeListener::areas() const {
  std::lock_guard guard(state->lock);
  // A copy is returned so the caller's list does not change while the pump thread appends.
  return state->areas;
}

}  // namespace vantorin::testing
