// The Windows window host: one frameless Win32 window holding a WebView2 controller that shows the
// page from the embedded assets. The window is hidden until the page asks to be shown, not
// resizable, has no maximise button, is centred on the primary monitor's work area at the size
// the configuration gives in logical pixels, and shows the desktop where the page is transparent
// as far as the system composes it (rounded corners on systems that round them).

#include "platform/known_folders.hpp"
#include "platform/os_error.hpp"
#include "platform/windows/wide.hpp"
#include "shell/page_origin.hpp"
#include "shell/webview2/host.hpp"
#include "shell/webview2/host_handler.hpp"
#include "shell/webview2/runtime_loader.hpp"

#include <dwmapi.h>

#include <fmt/format.h>

#include <filesystem>

namespace vantorin::shell {

namespace webview2 {

void on_main(Host& host, std::function<void()> task) {
  if (GetCurrentThreadId() == host.ui_thread) {
    task();
    return;
  }
  post_later(host, std::move(task));
}

void post_later(Host& host, std::function<void()> task) {
  HWND target = host.message_window.load();
  if (!target) return;
  {
    std::lock_guard guard(host.tasks_lock);
    host.tasks.push_back(std::move(task));
  }
  PostMessageW(target, run_tasks_message, 0, 0);
}

void run_queued_tasks(Host& host) {
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard guard(host.tasks_lock);
    ready.swap(host.tasks);
  }
  for (auto& task : ready) task();
}

void fit_view(Host& host) {
  if (!host.controller || !host.window) return;
  const bool minimised = IsIconic(host.window);
  host.controller->put_IsVisible(minimised ? FALSE : TRUE);
  if (minimised) return;
  RECT client{};
  GetClientRect(host.window, &client);
  host.controller->put_Bounds(client);
}

namespace {

// Not in every SDK's headers: the window attribute that asks for rounded corners (Windows 11).
constexpr DWORD corner_preference_attribute = 33;
constexpr DWORD corner_round = 2;

Host* host_of(HWND window) { return reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// The window "main" is given up: the reason is kept for the run's answer, and the window goes
// from the message loop (never from inside a runtime callback), which then ends.
void give_up(Host& host, Error reason) {
  if (!host.failure) host.failure = context("não foi possível abrir a janela", std::move(reason));
  post_later(host, [&host] {
    if (host.window) DestroyWindow(host.window);
  });
}

void window_destroyed(Host& host) {
  host.message_window = nullptr;
  host.core.window_alive = false;
  if (host.controller) host.controller->Close();
  host.view.reset();
  host.controller.reset();
  host.environment.reset();
  host.window = nullptr;
  report_destroyed(host);
  PostQuitMessage(0);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  Host* host = host_of(window);
  if (!host) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case run_tasks_message:
      run_queued_tasks(*host);
      return 0;
    case events_queued_message:
      // A short wait gathers a burst into one message to the page.
      SetTimer(window, events_timer, static_cast<UINT>(event_gathering_delay.count()), nullptr);
      return 0;
    case WM_TIMER:
      if (wparam == events_timer) {
        KillTimer(window, events_timer);
        flush_events(*host);
        return 0;
      }
      if (wparam == acknowledgement_timer) {
        KillTimer(window, acknowledgement_timer);
        batch_acknowledged(*host, host->events.delivery.last_batch);
        return 0;
      }
      break;
    case WM_SIZE:
      fit_view(*host);
      return 0;
    case WM_MOVE:
      if (host->controller) host->controller->NotifyParentWindowPositionChanged();
      return 0;
    case WM_SETFOCUS:
      if (host->controller) host->controller->MoveFocus(MoveFocusReason::programmatic);
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Black is what the composed frame leaves see-through.
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return 1;
    }
    case WM_CLOSE:
      // The window goes only through destroy_window.
      request_close(handle_of(*host), host->core.spec.on_window_event);
      return 0;
    case WM_DESTROY:
      window_destroyed(*host);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The icon group of the executable's resources, else the picture the configuration carries.
HICON window_icon(const WindowIcon& picture, int size) {
  if (auto* icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(32512),
                                                  IMAGE_ICON, size, size, LR_DEFAULTCOLOR))) {
    return icon;
  }
  const auto pixels = static_cast<std::size_t>(picture.width) * picture.height;
  if (pixels == 0 || picture.rgba.size() != pixels * 4) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = picture.width;
  header.bV5Height = -picture.height;  // rows from the top
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < pixels; ++i) {
    out[i * 4 + 0] = picture.rgba[i * 4 + 2];
    out[i * 4 + 1] = picture.rgba[i * 4 + 1];
    out[i * 4 + 2] = picture.rgba[i * 4 + 0];
    out[i * 4 + 3] = picture.rgba[i * 4 + 3];
  }
  HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

Result<void> create_main_window(Host& host) {
  const MainWindowSettings& settings = main_window(*host.context);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HICON big_icon = window_icon(host.context->default_window_icon, GetSystemMetrics(SM_CXICON));
  HICON small_icon = window_icon(host.context->default_window_icon, GetSystemMetrics(SM_CXSMICON));

  WNDCLASSEXW window_class_info{};
  window_class_info.cbSize = sizeof(window_class_info);
  window_class_info.lpfnWndProc = window_procedure;
  window_class_info.hInstance = instance;
  window_class_info.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class_info.hIcon = big_icon;
  window_class_info.hIconSm = small_icon;
  window_class_info.lpszClassName = window_class;
  if (!RegisterClassExW(&window_class_info) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail(context("registrando a classe da janela", platform::last_os_error()));
  }

  // Frameless: a popup with the system menu (Alt+F4 and the taskbar's close) and, when the
  // configuration allows it, the minimise box; never a caption, a sizing border or maximise.
  DWORD style = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN;
  if (settings.minimisable) style |= WS_MINIMIZEBOX;
  if (settings.decorations) style |= WS_CAPTION;
  if (settings.resizable) style |= WS_THICKFRAME;
  if (settings.resizable && settings.maximisable) style |= WS_MAXIMIZEBOX;

  const UINT dpi = GetDpiForSystem();
  const int width = MulDiv(static_cast<int>(settings.width), static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
  const int height = MulDiv(static_cast<int>(settings.height), static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (settings.centred) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    x = area.left + (area.right - area.left - width) / 2;
    y = area.top + (area.bottom - area.top - height) / 2;
  }

  const std::wstring title = platform::wide(settings.title);
  HWND window = CreateWindowExW(WS_EX_APPWINDOW, window_class, title.c_str(), style, x, y, width,
                                height, nullptr, nullptr, instance, &host);
  if (!window) return fail(context("criando a janela", platform::last_os_error()));
  host.window = window;
  host.message_window = window;
  host.core.window_alive = true;
  if (big_icon) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  if (small_icon) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));

  if (settings.transparent) {
    // The composed frame over the whole client area lets the page's transparent pixels show the
    // desktop; the corner preference rounds the window where the system rounds windows. Systems
    // without either keep a square, black-backed window.
    const MARGINS whole{-1, -1, -1, -1};
    DwmExtendFrameIntoClientArea(window, &whole);
    DwmSetWindowAttribute(window, corner_preference_attribute, &corner_round, sizeof(corner_round));
  }
  if (settings.visible_at_creation) ShowWindow(window, SW_SHOW);
  return {};
}

std::filesystem::path user_data_folder(const SetupContext& context) {
  auto local = platform::known_folder_text(platform::KnownFolder::local_app_data);
  if (!local) return {};
  std::filesystem::path folder =
      std::filesystem::path(std::wstring(local->begin(), local->end())) /
      platform::wide(context.config.identifier);
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

// A page whose process ended is loaded again; a runtime whose browser process ended cannot show
// anything again, so the window is given up rather than left open and blank (or hidden for good).
Result<void> watch_processes(Host& host) {
  EventToken token{};
  auto handler = make_host_handler<ICoreWebView2ProcessFailedEventHandler>(
      host, [](Host& host, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        ProcessFailedKind kind = ProcessFailedKind::unknown_process_exited;
        if (!args || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        if (kind == ProcessFailedKind::render_process_exited && host.view) {
          host.view->Reload();
        } else if (kind == ProcessFailedKind::browser_process_exited) {
          give_up(host, make_error("o processo do WebView2 terminou"));
        }
        return S_OK;
      });
  if (HRESULT added = host.view->add_ProcessFailed(handler.get(), &token); FAILED(added)) {
    return fail(context("vigiando os processos do WebView2", platform::com_error(added)));
  }
  return {};
}

Result<void> set_up_view(Host& host) {
  const MainWindowSettings& settings = main_window(*host.context);
  if (auto got = host.controller->get_CoreWebView2(host.view.out()); FAILED(got) || !host.view) {
    return fail(context("obtendo o WebView2", platform::com_error(FAILED(got) ? got : E_POINTER)));
  }
  if (settings.transparent) {
    platform::ComPtr<ICoreWebView2Controller2> controller2;
    if (SUCCEEDED(host.controller->QueryInterface(iid_of<ICoreWebView2Controller2>,
                                                  reinterpret_cast<void**>(controller2.out())))) {
      controller2->put_DefaultBackgroundColor(Color{0, 0, 0, 0});
    }
  }
  if (auto done = apply_settings(host); !done) return done;
  if (auto done = connect_navigation_policy(host); !done) return done;
  if (auto done = connect_asset_requests(host); !done) return done;
  if (auto done = connect_bridge(host); !done) return done;
  if (auto done = watch_processes(host); !done) return done;
  fit_view(host);
  return {};
}

void controller_created(Host& host, HRESULT result, ICoreWebView2Controller* created) {
  // A window destroyed before the controller came cancels it.
  if (!host.core.window_alive) return;
  if (FAILED(result) || !created) {
    give_up(host, context("criando o controle do WebView2", platform::com_error(FAILED(result) ? result : E_POINTER)));
    return;
  }
  host.controller = platform::ComPtr<ICoreWebView2Controller>::share(created);
  if (auto ready = set_up_view(host); !ready) {
    give_up(host, ready.error());
    return;
  }
  const std::wstring start = platform::wide(start_uri(main_window(*host.context).page));
  add_page_scripts(host, [&host, start](Result<void> added) {
    if (!added) {
      give_up(host, added.error());
      return;
    }
    if (HRESULT navigated = host.view->Navigate(start.c_str()); FAILED(navigated)) {
      give_up(host, context("abrindo a página", platform::com_error(navigated)));
    }
  });
}

void environment_created(Host& host, HRESULT result, ICoreWebView2Environment* created) {
  if (!host.core.window_alive) return;
  if (FAILED(result) || !created) {
    give_up(host, context("criando o ambiente do WebView2", platform::com_error(FAILED(result) ? result : E_POINTER)));
    return;
  }
  host.environment = platform::ComPtr<ICoreWebView2Environment>::share(created);
  auto handler = make_host_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      host, [](Host& host, HRESULT done, ICoreWebView2Controller* controller) {
        controller_created(host, done, controller);
        return S_OK;
      });
  if (HRESULT started = host.environment->CreateCoreWebView2Controller(host.window, handler.get());
      FAILED(started)) {
    give_up(host, context("criando o controle do WebView2", platform::com_error(started)));
  }
}

Result<void> start_environment(Host& host, const Runtime& runtime) {
  const std::filesystem::path data_folder = user_data_folder(*host.context);
  auto options = make_environment_options(
      platform::wide(main_window(*host.context).additional_browser_arguments));
  auto handler = make_host_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      host, [](Host& host, HRESULT done, ICoreWebView2Environment* environment) {
        environment_created(host, done, environment);
        return S_OK;
      });
  const HRESULT started = runtime.create_environment(
      TRUE, RuntimeType::installed, data_folder.empty() ? nullptr : data_folder.c_str(),
      options.get(), handler.get());
  if (FAILED(started)) return fail(context("criando o ambiente do WebView2", platform::com_error(started)));
  return {};
}

// Keeps the thread's apartment for the length of the run.
struct Apartment {
  bool entered = false;
  ~Apartment() {
    if (entered) CoUninitialize();
  }
};

}  // namespace

}  // namespace webview2

Result<void> run(RunSpec spec) {
  if (!spec.context) return fail("a janela precisa da configuração do programa");
  webview2::Apartment apartment;
  if (HRESULT entered = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      FAILED(entered)) {
    return fail(context("não foi possível abrir a janela: preparando o COM", platform::com_error(entered)));
  }
  apartment.entered = true;

  auto version_folder = webview2::registered_version_folder();
  if (!version_folder) return fail(context("não foi possível abrir a janela", version_folder.error()));
  auto runtime = webview2::load_runtime(*version_folder);
  if (!runtime) return fail(context("não foi possível abrir a janela", runtime.error()));

  auto host = std::make_shared<Host>();
  host->core.self = host;
  host->ui_thread = GetCurrentThreadId();
  host->core.spec = std::move(spec);
  host->context = host->core.spec.context;

  if (auto created = webview2::create_main_window(*host); !created) {
    return fail(context("não foi possível abrir a janela", created.error()));
  }
  if (auto started = webview2::start_environment(*host, *runtime); !started) {
    webview2::give_up(*host, started.error());
  }
  if (host->core.window_alive && host->core.spec.on_ready) host->core.spec.on_ready(handle_of(*host));

  MSG message;
  while (host->core.window_alive && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The loop stops once the window is gone, before the quit message of its end: left in the
  // queue, it would end the next modal loop of this thread (the fatal error's box) at once.
  PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  if (host->failure) return fail(*host->failure);
  return {};
}

}  // namespace vantorin::shell
