/*
 * Maps a request path to an embedded entry and labels it with a content type. serve_asset drops
 * one trailing slash and percent-decodes the rest. It then asks get_asset for each candidate in
 * turn, and content_type_of labels the first entry found.
 */
#include "shell/serve_asset.hpp"

#include "support/text.hpp"

#include <array>
#include <utility>

namespace vantorin::shell {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view magic) {
  if (bytes.size() < magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

// Returns the text after the last dot, or empty when that dot sits in a directory name. For
// example, "/x.js" gives "js" and "/v1.2/app" gives "".
std::string_view extension_of(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the "%". So "%4" at the end stays literal, and "a%2Fb"
    // becomes "a/b".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return sanitize_utf8(bytes);
}

std::string content_type_of(std::string_view path, std::span<const std::uint8_t> bytes) {
  // The page loads its bundle as a module script, which the web view runs only under a script type.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> by_extension{{
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"ico", "image/x-icon"},
      {"webp", "image/webp"},
      {"txt", "text/plain"},
      {"wasm", "application/wasm"},
      {"map", "application/json"},
  }};
  // Font data is recognised by its first bytes before the extension is consulted, so it gets the
  // font type under any name.
  if (starts_with_bytes(bytes, "wOF2") || starts_with_bytes(bytes, "wOFF")) {
    return "application/font-woff";
  }
  const std::string_view extension = extension_of(path);
  for (const auto& [known, type] : by_extension) {
    if (extension == known) return std::string(type);
  }
  return "application/octet-stream";
}

std::optional<ServedAsset> serve_asset(const EmbeddedAssets& assets, std::string_view request_path) {
  // Only one trailing slash is dropped and only one leading slash removed. A bare "/" becomes
  // empty and so maps to "index.html".
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) path = "index.html";
  else if (path.starts_with('/')) path.erase(0, 1);

  // For "about" the candidates are "/about", "/about.html", "/about/index.html" and then
  // "/index.html". The type comes from the candidate that matched, so an unknown path is answered
  // as text/html.
  const std::array candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                              std::string("/index.html")};
  for (const std::string& candidate : candidates) {
    auto bytes = get_asset(assets, candidate);
    if (!bytes) continue;
    std::string type = content_type_of(candidate, *bytes);
    return ServedAsset{candidate, std::move(type), std::move(*bytes)};
  }
  return std::nullopt;
}

}  // namespace vantorin::shell
