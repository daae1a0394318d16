#pragma once
// The origin under which this system's web view serves the program's own page. WebView2 answers
// every request to a name below "localhost" itself: such a name never reaches the network and
// counts as a secure context. WebKitGTK serves a scheme of its own.

#include <string_view>

namespace vantorin::platform {

#ifdef _WIN32
inline constexpr std::string_view own_page_origin = "http://vantorin.localhost";
#else
inline constexpr std::string_view own_page_origin = "vantorin://localhost";
#endif

}  // namespace vantorin::platform
