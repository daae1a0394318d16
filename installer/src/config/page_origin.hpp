#pragma once
// The origin from which the window host serves the embedded assets.

#include <string>
#include <string_view>

namespace vantorin::config {

// WebKitGTK serves a scheme of its own. WebView2 answers every request to a name below
// "localhost" itself: such a name never reaches the network and counts as a secure context.
inline constexpr std::string_view asset_scheme = "vantorin";
#ifdef _WIN32
inline constexpr std::string_view asset_origin = "http://vantorin.localhost";
#else
inline constexpr std::string_view asset_origin = "vantorin://localhost";
#endif

// The address of an entry, e.g. page_uri("index.html") == "vantorin://localhost/index.html".
std::string page_uri(std::string_view page);

// Whether `uri` belongs to the page served from the embedded assets (the exact origin above).
bool is_local_page_uri(std::string_view uri);

}  // namespace vantorin::config
