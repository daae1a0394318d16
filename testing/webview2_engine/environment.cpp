// The runtime's creation export and its environment: reads the host's options as the runtime
// does, makes the user data folder, and completes on the calling thread from its message loop.

#include "channel.hpp"
#include "engine_state.hpp"
#include "ui_queue.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vantorin::test_engine {

namespace {

using nlohmann::json;

struct Environment final : ComObject<Environment, wv::ICoreWebView2Environment> {
  static const wv::ICoreWebView2EnvironmentVtbl table;
  std::wstring version;

  // The environment that the creation export hands to the host, holding the version name read from
  // the DLL's folder. The host reaches its methods only through `table`, so each method must sit
  // in the slot that matches the interface's vtable order.
  HRESULT CreateCoreWebView2Controller(HWND parent,
                                       wv::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    // A null handler fails before anything is recorded or created.
    if (!handler) return E_POINTER;
    record("create_controller", {{"parent_is_window", IsWindow(parent) != FALSE}});
    // The refusal has already been recorded, and no controller or window is made.
    if (!host_object_answers(handler, "CreateCoreWebView2Controller")) return E_NOINTERFACE;
    // The web view's window is in place before the call returns, as the runtime's is.
    wv::ICoreWebView2Controller* controller = IsWindow(parent) ? make_controller(parent) : nullptr;
    // Keeps the handler alive until the posted completion runs, even if the host releases its own
    // reference as soon as this call returns.
    abi::add_ref(handler);
    post_to_ui([handler, controller, parent] {
      // A parent destroyed before completion aborts the creation.
      const bool alive = controller && IsWindow(parent);
      // A parent that was never a window, or that was destroyed while the completion waited, is
      // reported as E_ABORT with a null controller.
      handler->lpVtbl->Invoke(handler, alive ? S_OK : E_ABORT, alive ? controller : nullptr);
      abi::release(handler);
      // Drops the engine's reference once the handler has run, so the host keeps the controller
      // only through a reference it takes itself.
      abi::release(controller);
    });
    return S_OK;
  }

  HRESULT CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                    wv::ICoreWebView2WebResourceResponse** response) {
    // A null reason becomes empty text, and the header block is passed on unchanged.
    if (!response) return E_POINTER;
    *response = make_response(content, status, reason ? reason : L"", headers);
    return S_OK;
  }

  HRESULT get_BrowserVersionString(LPWSTR* out) { return hand_out(version, out); }

  HRESULT add_NewBrowserVersionAvailable(wv::ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                         wv::EventRegistrationToken* token) {
    // The engine never raises this event, so the handler is only held and counted.
    return hold_handler("NewBrowserVersionAvailable", handler, token);
  }
  HRESULT remove_NewBrowserVersionAvailable(wv::EventRegistrationToken token) {
    // Removal looks up the same token list that hold_handler filled.
    return engine().other_handlers.remove(token);
  }
};

// The slot order must match the interface's vtable. A slot placed out of order would send the
// host's call to the wrong method.
const wv::ICoreWebView2EnvironmentVtbl Environment::table{
    ENGINE_UNKNOWN_ENTRIES(Environment),
    slot<&Environment::CreateCoreWebView2Controller>,
    slot<&Environment::CreateWebResourceResponse>,
    slot<&Environment::get_BrowserVersionString>,
    slot<&Environment::add_NewBrowserVersionAvailable>,
    slot<&Environment::remove_NewBrowserVersionAvailable>,
};

// Gives the option's text, JSON null when the getter returned a null string, or "getter failed".
// The string is freed with CoTaskMemFree, as the caller of a COM string getter must free it.
json read_text_option(wv::ICoreWebView2EnvironmentOptions* options,
                      HRESULT(STDMETHODCALLTYPE* getter)(wv::ICoreWebView2EnvironmentOptions*, LPWSTR*)) {
  LPWSTR value = nullptr;
  if (FAILED(getter(options, &value))) return "getter failed";
  // A null string stays distinct from empty text in the record.
  if (!value) return nullptr;
  json text = text_of(value);
  CoTaskMemFree(value);
  return text;
}

// The options as the runtime reads them, each getter once.
json read_options(IUnknown* given) {
  // No options object is recorded as null.
  if (!given) return nullptr;
  wv::ICoreWebView2EnvironmentOptions* options = nullptr;
  // Checks both the options interface and IUnknown first, so a refusal is recorded as a scenario
  // failure.
  if (!host_object_answers(given, iid<wv::ICoreWebView2EnvironmentOptions>,
                           interface_name<wv::ICoreWebView2EnvironmentOptions>, "the creation export"))
    return "refused its interface";
  // This reference is dropped once every getter has been read.
  if (FAILED(given->QueryInterface(iid<wv::ICoreWebView2EnvironmentOptions>,
                                   reinterpret_cast<void**>(&options))) ||
      !options)
    return "no ICoreWebView2EnvironmentOptions";
  const wv::ICoreWebView2EnvironmentOptionsVtbl& read_from = *options->lpVtbl;
  BOOL sso = FALSE;
  // The BOOL getter is read ahead of the JSON so that its result can choose between the value and
  // "getter failed".
  const HRESULT sso_result = read_from.get_AllowSingleSignOnUsingOSPrimaryAccount(options, &sso);
  json read = {
      {"additional_browser_arguments", read_text_option(options, read_from.get_AdditionalBrowserArguments)},
      {"language", read_text_option(options, read_from.get_Language)},
      {"target_compatible_browser_version",
       read_text_option(options, read_from.get_TargetCompatibleBrowserVersion)},
      {"allow_single_sign_on", SUCCEEDED(sso_result) ? json(sso != FALSE) : json("getter failed")},
  };
  abi::release(options);
  return read;
}

// The version folder is three levels above this DLL: <version>\EBWebView\x64\this.dll.
std::wstring own_version() {
  HMODULE self = nullptr;
  // Finds the module that contains this function's own address without adding a module reference.
  // For example, D:\rt\stable\EBWebView\x64\engine.dll gives "stable".
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&own_version), &self);
  wchar_t path[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH * 2);
  return std::filesystem::path(std::wstring(path, length)).parent_path().parent_path().parent_path()
      .filename().wstring();
}

}  // namespace

void read_mode() {
  // Words are separated by commas and must match exactly, with no trimming. So
  // "no_settings3,hold_script_completions" sets both flags, while "no_settings3,
  // hold_script_completions" sets only the first.
  const char* mode = std::getenv("VANTORIN_TEST_ENGINE_MODE");
  const std::string words = mode ? mode : "";
  auto has = [&](std::string_view word) {
    for (std::size_t at = 0; at < words.size();) {
      // The last word has no comma after it, so npos is clamped to the end of the string.
      const std::size_t end = std::min(words.find(',', at), words.size());
      if (std::string_view(words).substr(at, end - at) == word) return true;
      // Steps past the comma. After the last word this runs past the end and ends the loop.
      at = end + 1;
    }
    return false;
  };
  engine().without_settings3 = has("no_settings3");
  engine().hold_script_completions = has("hold_script_completions");
}

wv::ICoreWebView2Environment* make_environment(std::wstring version) {
  auto* environment = new Environment;
  environment->version = std::move(version);
  return environment->pointer();
}

}  // namespace vantorin::test_engine

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    vantorin::test_engine::abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  using namespace vantorin::test_engine;
  // A null handler fails before any engine state is set.
  if (!handler) return E_POINTER;
  // Set first so that every later record can be flagged when it comes from another thread.
  engine().ui_thread = GetCurrentThreadId();
  // The mode flags are read before any object that checks them is created.
  read_mode();
  start_ui_queue();
  // The channel is connected before the first record below is sent.
  connect_to_test(take_test_command);
  // A folder that cannot be created is not reported here.
  std::error_code ignored;
  // A null or empty folder creates nothing. The record shows null for a null folder and "" for an
  // empty one.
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
             // A thread that has not initialized COM has no apartment, so it is recorded as
             // "none".
             if (FAILED(CoGetApartmentType(&type, &qualifier))) return std::string("none");
             return std::string(type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "sta" : "mta");
           }()}});
  // Checked after the creation record, so the call's details are recorded even when the handler is
  // refused.
  if (!host_object_answers(handler, "the creation export")) return E_NOINTERFACE;
  wv::ICoreWebView2Environment* environment = make_environment(own_version());
  abi::add_ref(handler);
  // The environment reaches the host only through this posted completion, which then drops the
  // engine's reference.
  post_to_ui([handler, environment] {
    handler->lpVtbl->Invoke(handler, S_OK, environment);
    abi::release(handler);
    abi::release(environment);
  });
  return S_OK;
}
