// Serves the page from the embedded assets under vantorin://localhost/.

#include "shell/page_origin.hpp"
#include "shell/serve_asset.hpp"
#include "shell/webkitgtk/host.hpp"

#include <string>

namespace vantorin::shell::webkitgtk {

namespace {

// Runs for each request under the asset scheme; data is the Host given at registration.
void answer_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& host = *static_cast<Host*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Only the exact asset origin is served; any other host under the scheme gets "not found". A
  // null path is served as "", which means the entry document.
  auto served = (uri && is_local_page_uri(uri))
                    ? serve_asset(host.context->assets, path ? path : "")
                    : std::nullopt;
  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The vector moves to the heap so the GBytes can wrap it without copying. The free function
  // deletes it once the last reference to the body is dropped, which can be after this function
  // returns.
  auto* bytes = new std::vector<std::uint8_t>(std::move(served->bytes));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(),
      [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops this function's own references; the stream keeps the body alive while it is read.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

// No destroy notify is given and the host's address is the callback data, so the host must outlive
// the web context.
void register_asset_scheme(Host& host, WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, std::string(asset_scheme).c_str(),
                                         answer_request, &host, nullptr);
}

}  // namespace vantorin::shell::webkitgtk
