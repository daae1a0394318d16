// The page's request paths answered from an embedded asset table (the test page's), and the
// content type of arbitrary bytes.

#include "config/embedded_assets.hpp"
#include "config/serve_asset.hpp"
#include "fuzz_check.hpp"
#include "support/text.hpp"

#include <cstddef>
#include <cstdint>

namespace vantorin::config {
EmbeddedAssets testdata_assets();
}

using vantorin::fuzz::check;
namespace config = vantorin::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  static const config::EmbeddedAssets assets = config::testdata_assets();

  const std::string decoded = config::percent_decode(request);
  check(vantorin::sanitize_utf8(decoded) == decoded, "a decoded path is valid UTF-8");
  check(decoded.size() <= 3 * size, "decoding never grows a byte beyond one U+FFFD");

  // The table holds an entry document, so every request is answered, and only from the table.
  const auto served = config::serve_asset(assets, request);
  check(served.has_value(), "every request is answered");
  const auto* entry = config::find_asset(assets, served->path);
  check(entry != nullptr, "the answer is an entry of the table");
  check(config::get_asset(assets, served->path) == served->bytes, "the answer is that entry's bytes");
  check(!served->content_type.empty(), "the answer has a content type");

  check(!config::content_type_of(request, {data, size}).empty(), "any bytes have a content type");
  return 0;
}
