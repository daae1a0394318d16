#include "shell/page_origin.hpp"

#include <fmt/format.h>

namespace vantorin::shell {

namespace {

// Whether `uri` is `origin` itself or an address below it, not a longer host or another port.
bool has_origin(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return false;
  const std::string_view rest = uri.substr(origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace

bool development_build() {
#ifdef VANTORIN_DEV_SERVER
  return true;
#else
  return false;
#endif
}

std::string page_uri(std::string_view page) {
  if (page.starts_with('/')) page.remove_prefix(1);
  return fmt::format("{}/{}", asset_origin, page);
}

std::string start_uri(std::string_view page, bool development) {
  return development ? std::string(development_server_url) : page_uri(page);
}

bool is_local_page_uri(std::string_view uri, bool development) {
  return has_origin(uri, asset_origin) || (development && has_origin(uri, development_origin));
}

}  // namespace vantorin::shell
