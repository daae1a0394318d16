#pragma once
// The interfaces the engine hands out or calls that the host's declarations leave incomplete
// (the host never calls into them), completed here in the same vtable order as the runtime's.

#include "shell/webview2/webview2_abi.hpp"

namespace vantorin::shell::webview2 {

struct ICoreWebView2HttpHeadersCollectionIterator : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) = 0;               // 4
  virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) = 0;                      // 5
};

struct ICoreWebView2HttpRequestHeaders : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                               ICoreWebView2HttpHeadersCollectionIterator** it) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) = 0;      // 5
  virtual HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) = 0;      // 6
  virtual HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) = 0;                  // 7
  virtual HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** it) = 0;  // 8
};

struct ICoreWebView2HttpResponseHeaders : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) = 0;     // 4
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;     // 5
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                               ICoreWebView2HttpHeadersCollectionIterator** it) = 0;  // 6
  virtual HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** it) = 0;  // 7
};

struct ICoreWebView2Deferral : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;  // 3
};

struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR result_as_json) = 0;  // 3
};

template <> inline constexpr IID iid_of<ICoreWebView2HttpHeadersCollectionIterator>{
    0x0702fc30, 0xf43b, 0x47bb, {0xab, 0x52, 0xa4, 0x2c, 0xb5, 0x52, 0xad, 0x9f}};
template <> inline constexpr IID iid_of<ICoreWebView2HttpRequestHeaders>{
    0xe86cac0e, 0x5523, 0x465c, {0xb5, 0x36, 0x8f, 0xb9, 0xfc, 0x8c, 0x8c, 0x60}};
template <> inline constexpr IID iid_of<ICoreWebView2HttpResponseHeaders>{
    0x03c5ff5a, 0x9b45, 0x4a88, {0x88, 0x1c, 0x89, 0xa9, 0xf3, 0x28, 0x61, 0x9c}};
template <> inline constexpr IID iid_of<ICoreWebView2Deferral>{
    0xc10e7f7b, 0xb585, 0x46f0, {0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0}};

}  // namespace vantorin::shell::webview2
