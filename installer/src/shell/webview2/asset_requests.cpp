// Serves the page from the embedded assets on the local origin: every request there is answered
// by the host (never by the network), with the entry's bytes and content type, or 404.

#include "shell/page_origin.hpp"
#include "shell/serve_asset.hpp"
#include "shell/webview2/host.hpp"
#include "shell/webview2/host_handler.hpp"
#include "shell/webview2/strings.hpp"

#include <shlwapi.h>

#include <fmt/format.h>

namespace vantorin::shell::webview2 {

namespace {

// The path of a local URI as sent: what follows the origin, up to the query or fragment.
std::string_view request_path(std::string_view uri) {
  std::string_view rest = uri.substr(asset_origin.size());
  return rest.substr(0, rest.find_first_of("?#"));
}

HRESULT respond(Host& host, ICoreWebView2WebResourceRequestedEventArgs* args, int status,
                const wchar_t* reason, const std::vector<std::uint8_t>& body, const std::string& headers) {
  // The stream holds its own copy; the runtime reads it after this handler returns.
  platform::ComPtr<IStream> stream;
  stream.p = SHCreateMemStream(body.empty() ? nullptr : body.data(), static_cast<UINT>(body.size()));
  if (!stream) return E_OUTOFMEMORY;
  platform::ComPtr<ICoreWebView2WebResourceResponse> response;
  const std::wstring header_block = platform::wide(headers);
  if (HRESULT made = host.environment->CreateWebResourceResponse(stream.get(), status, reason,
                                                                 header_block.c_str(), response.out());
      FAILED(made)) {
    return made;
  }
  return args->put_Response(response.get());
}

HRESULT answer_request(Host& host, ICoreWebView2WebResourceRequestedEventArgs* args) {
  if (!args || !host.environment) return E_POINTER;
  platform::ComPtr<ICoreWebView2WebResourceRequest> request;
  if (HRESULT got = args->get_Request(request.out()); FAILED(got) || !request) return got;
  const auto uri = take_string([&](LPWSTR* out) { return request->get_Uri(out); });
  // The filter is a glob that also matches other addresses holding the origin's text.
  auto served = (uri && is_local_page_uri(*uri))
                    ? serve_asset(host.context->assets, request_path(*uri))
                    : std::nullopt;
  if (!served) return respond(host, args, 404, L"Not Found", {}, "Content-Type: text/plain");
  return respond(host, args, 200, L"OK", served->bytes,
                 fmt::format("Content-Type: {}", served->content_type));
}

}  // namespace

Result<void> connect_asset_requests(Host& host) {
  const std::wstring filter = platform::wide(fmt::format("{}/*", asset_origin));
  if (HRESULT added = host.view->AddWebResourceRequestedFilter(filter.c_str(), WebResourceContext::all);
      FAILED(added)) {
    return fail(context("registrando a origem da página", platform::com_error(added)));
  }
  EventToken token{};
  auto handler = make_host_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      host, [](Host& host, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return answer_request(host, args);
      });
  if (HRESULT added = host.view->add_WebResourceRequested(handler.get(), &token); FAILED(added)) {
    return fail(context("registrando a origem da página", platform::com_error(added)));
  }
  return {};
}

}  // namespace vantorin::shell::webview2
