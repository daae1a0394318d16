/*
 * Turns asset names into addresses below asset_origin and recognises addresses of exactly that
 * origin.
 */
#include "config/page_origin.hpp"

#include <fmt/format.h>

namespace vantorin::config {

std::string page_uri(std::string_view page) {
  if (page.starts_with('/')) page.remove_prefix(1);
  return fmt::format("{}/{}", asset_origin, page);
}

bool is_local_page_uri(std::string_view uri) {
  if (!uri.starts_with(asset_origin)) return false;
  const std::string_view rest = uri.substr(asset_origin.size());
  // Anything else after the origin, e.g. ":80/" or ".example.com/", names another host or port.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace vantorin::config
