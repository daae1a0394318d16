#pragma once
// The origin from which the window host serves the embedded assets.

#include <string>
#include <string_view>

namespace vantorin::config {

inline constexpr std::string_view asset_scheme = "vantorin";
inline constexpr std::string_view asset_origin = "vantorin://localhost";

// The address of an entry, e.g. page_uri("index.html") == "vantorin://localhost/index.html".
std::string page_uri(std::string_view page);

// Whether `uri` belongs to the page served from the embedded assets (the exact origin above).
bool is_local_page_uri(std::string_view uri);

}  // namespace vantorin::config
