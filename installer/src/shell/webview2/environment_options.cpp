// The options of environment creation, which the runtime reads once: the window's extra browser
// arguments, and the runtime level these declarations were written against. Every other option
// is unset. The putters only store, as the runtime never calls them.

#include "shell/webview2/com_handler.hpp"
#include "shell/webview2/host.hpp"

#include <objbase.h>

#include <cstring>

namespace vantorin::shell::webview2 {

namespace {

// The runtime level of the first stable interfaces, which are all this host uses.
constexpr const wchar_t* target_browser_version = L"86.0.616.0";

// A CoTaskMemAlloc'd copy for the caller, or null for an unset text.
HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_OK;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, text.c_str(), bytes);
  *out = copy;
  return S_OK;
}

// Answers only its own interface: the later option interfaces have layouts of their own.
struct EnvironmentOptions final : ComObject<ICoreWebView2EnvironmentOptions> {
  std::wstring arguments;
  std::wstring language;
  std::wstring target_version = target_browser_version;
  BOOL single_sign_on = FALSE;

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return hand_out(arguments, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    arguments = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return hand_out(language, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return hand_out(target_version, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    target_version = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = single_sign_on;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on = allow;
    return S_OK;
  }
};

}  // namespace

platform::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(std::wstring arguments) {
  auto* options = new EnvironmentOptions;
  options->arguments = std::move(arguments);
  platform::ComPtr<ICoreWebView2EnvironmentOptions> held;
  held.p = options;
  return held;
}

}  // namespace vantorin::shell::webview2
