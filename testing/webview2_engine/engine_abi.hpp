#pragma once
// The interfaces the engine hands out or calls that the host's declarations leave incomplete
// (the host never calls into them), completed here in the same vtable order as the runtime's.
// Their identifiers are in the engine's table (engine_iids.hpp) with all the others.

#include "engine_iids.hpp"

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

}  // namespace vantorin::shell::webview2
