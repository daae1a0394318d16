#pragma once
// How the window host answers one request of the page from the embedded assets.

#include "shell/embedded_assets.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::shell {

struct ServedAsset {
  std::string path;          // the entry that answered, e.g. "/index.html"
  std::string content_type;  // "text/html", "text/javascript", …
  std::vector<std::uint8_t> bytes;
};

// `request_path` is the path of the request's URI as sent (percent-encoded). One trailing "/" is
// dropped and the rest percent-decoded; an empty path means "index.html". The path itself is tried
// first, then with ".html", then with "/index.html", and last the entry document, so every path
// the table does not hold ends with the entry document. Nothing only when even that is missing.
std::optional<ServedAsset> serve_asset(const EmbeddedAssets& assets, std::string_view request_path);

// Percent-decodes a URI path; an escape that is not "%" and two hex digits stays as it is, and
// bytes that do not form valid UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);

// The content type of an entry, from its extension and, for fonts, from its first bytes.
std::string content_type_of(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace vantorin::shell
