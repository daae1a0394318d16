#pragma once
// The origins the window loads its page from: the embedded assets, and in a development build the
// development server.

#include "platform/web_view_origin.hpp"

#include <string>
#include <string_view>

namespace vantorin::shell {

// The scheme WebKitGTK serves the embedded assets under, and their origin in this system's web view.
inline constexpr std::string_view asset_scheme = "vantorin";
inline constexpr std::string_view asset_origin = platform::own_page_origin;

// The development server (`npm run dev` in ui/), whose page a development build loads instead of
// the embedded one. A release build never loads it.
inline constexpr std::string_view development_origin = "http://localhost:1430";
inline constexpr std::string_view development_server_url = "http://localhost:1430/";

// Whether this build loads the page from the development server (the build setting
// VANTORIN_DEV_SERVER).
bool development_build();

// The address of an entry, e.g. page_uri("index.html") == "vantorin://localhost/index.html".
std::string page_uri(std::string_view page);

// The address the window loads at start: the entry `page` of the embedded assets, or the
// development server's root in a development build.
std::string start_uri(std::string_view page, bool development = development_build());

// Whether `uri` belongs to the local page: the exact origin of the embedded assets, and in a
// development build also that of the development server.
bool is_local_page_uri(std::string_view uri, bool development = development_build());

}  // namespace vantorin::shell
