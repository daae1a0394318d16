// The page's request paths answered from an embedded asset table (the test page's), and the
// content type of arbitrary bytes.

#include "fuzz_check.hpp"
#include "shell/embedded_assets.hpp"
#include "shell/serve_asset.hpp"
#include "support/text.hpp"

#include <cstddef>
#include <cstdint>

namespace vantorin::shell {
EmbeddedAssets testdata_assets();
}

using vantorin::fuzz::check;
namespace shell = vantorin::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  static const shell::EmbeddedAssets assets = shell::testdata_assets();

  const std::string decoded = shell::percent_decode(request);
  check(vantorin::sanitize_utf8(decoded) == decoded, "a decoded path is valid UTF-8");
  check(decoded.size() <= 3 * size, "decoding never grows a byte beyond one U+FFFD");

  // The table holds an entry document, so every request is answered, and only from the table.
  const auto served = shell::serve_asset(assets, request);
  check(served.has_value(), "every request is answered");
  const auto* entry = shell::find_asset(assets, served->path);
  check(entry != nullptr, "the answer is an entry of the table");
  check(shell::get_asset(assets, served->path) == served->bytes, "the answer is that entry's bytes");
  check(!served->content_type.empty(), "the answer has a content type");

  check(!shell::content_type_of(request, {data, size}).empty(), "any bytes have a content type");
  return 0;
}
