// The runtime's creation export and its environment: reads the host's options as the runtime
// does, makes the user data folder, and completes on the calling thread from its message loop.

#include "channel.hpp"
#include "engine_state.hpp"
#include "ui_queue.hpp"

#include <filesystem>
#include <system_error>

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

struct Environment final : ComObject<wv::ICoreWebView2Environment> {
  std::wstring version;

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    if (!handler) return E_POINTER;
    record("create_controller", {{"parent_is_window", IsWindow(parent) != FALSE}});
    if (!host_object_answers(handler, "CreateCoreWebView2Controller")) return E_NOINTERFACE;
    // The web view's window is in place before the call returns, as the runtime's is.
    wv::ICoreWebView2Controller* controller = IsWindow(parent) ? make_controller(parent) : nullptr;
    handler->AddRef();
    post_to_ui([handler, controller, parent] {
      // A parent destroyed before completion aborts the creation.
      const bool alive = controller && IsWindow(parent);
      handler->Invoke(alive ? S_OK : E_ABORT, alive ? controller : nullptr);
      handler->Release();
      if (controller) controller->Release();
    });
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      wv::ICoreWebView2WebResourceResponse** response) override {
    if (!response) return E_POINTER;
    *response = make_response(content, status, reason ? reason : L"", headers);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* out) override { return hand_out(version, out); }

  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
      wv::ICoreWebView2NewBrowserVersionAvailableEventHandler* handler, wv::EventToken* token) override {
    if (!host_object_answers(handler, "NewBrowserVersionAvailable")) return E_NOINTERFACE;
    return engine().other_handlers.add(reinterpret_cast<IUnknown*>(handler), token, engine().next_token);
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(wv::EventToken token) override {
    return engine().other_handlers.remove(token);
  }
};

json read_text_option(wv::ICoreWebView2EnvironmentOptions* options,
                      HRESULT (STDMETHODCALLTYPE wv::ICoreWebView2EnvironmentOptions::*getter)(LPWSTR*)) {
  LPWSTR value = nullptr;
  if (FAILED((options->*getter)(&value))) return "getter failed";
  if (!value) return nullptr;
  json text = text_of(value);
  CoTaskMemFree(value);
  return text;
}

// The options as the runtime reads them, each getter once.
json read_options(IUnknown* given) {
  if (!given) return nullptr;
  wv::ICoreWebView2EnvironmentOptions* options = nullptr;
  if (!host_object_answers(given, iid<wv::ICoreWebView2EnvironmentOptions>,
                           interface_name<wv::ICoreWebView2EnvironmentOptions>, "the creation export"))
    return "refused its interface";
  if (FAILED(given->QueryInterface(iid<wv::ICoreWebView2EnvironmentOptions>,
                                   reinterpret_cast<void**>(&options))) ||
      !options)
    return "no ICoreWebView2EnvironmentOptions";
  using Options = wv::ICoreWebView2EnvironmentOptions;
  BOOL sso = FALSE;
  const HRESULT sso_result = options->get_AllowSingleSignOnUsingOSPrimaryAccount(&sso);
  json read = {
      {"additional_browser_arguments", read_text_option(options, &Options::get_AdditionalBrowserArguments)},
      {"language", read_text_option(options, &Options::get_Language)},
      {"target_compatible_browser_version",
       read_text_option(options, &Options::get_TargetCompatibleBrowserVersion)},
      {"allow_single_sign_on", SUCCEEDED(sso_result) ? json(sso != FALSE) : json("getter failed")},
  };
  options->Release();
  return read;
}

// The version folder is three levels above this DLL: <version>\EBWebView\x64\this.dll.
std::wstring own_version() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_version), &self);
  wchar_t path[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH * 2);
  return std::filesystem::path(std::wstring(path, length)).parent_path().parent_path().parent_path()
      .filename().wstring();
}

}  // namespace

wv::ICoreWebView2Environment* make_environment(std::wstring version) {
  auto* environment = new Environment;
  environment->version = std::move(version);
  return environment;
}

}  // namespace vantorin::test_engine

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    vantorin::shell::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  using namespace vantorin::test_engine;
  if (!handler) return E_POINTER;
  engine().ui_thread = GetCurrentThreadId();
  start_ui_queue();
  connect_to_test(take_test_command);
  std::error_code ignored;
  if (user_data_folder && *user_data_folder)
    std::filesystem::create_directories(std::filesystem::path(user_data_folder), ignored);
  record("create_environment",
         {{"check_running_instance", check_running_instance != FALSE},
          {"runtime_type", runtime_type},
          {"user_data_folder", user_data_folder ? nlohmann::json(text_of(user_data_folder)) : nullptr},
          {"options", read_options(options)},
          {"version", text_of(own_version().c_str())},
          {"apartment", [] {
             APTTYPE type{};
             APTTYPEQUALIFIER qualifier{};
             if (FAILED(CoGetApartmentType(&type, &qualifier))) return std::string("none");
             return std::string(type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "sta" : "mta");
           }()}});
  if (!host_object_answers(handler, "the creation export")) return E_NOINTERFACE;
  wv::ICoreWebView2Environment* environment = make_environment(own_version());
  handler->AddRef();
  post_to_ui([handler, environment] {
    handler->Invoke(S_OK, environment);
    handler->Release();
    environment->Release();
  });
  return S_OK;
}
