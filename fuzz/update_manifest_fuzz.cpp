// The update server's manifest body, read against a few current versions.

#include "fuzz_check.hpp"
#include "update/update_info.hpp"
#include "update/version.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

using vantorin::fuzz::check;
namespace update = vantorin::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  static constexpr std::pair<std::string_view, std::uint64_t> currents[] = {
      {"2.0.1", 0}, {"0", 0}, {"v1.2.3-beta", 7}, {"18446744073709551615.0.0", 18446744073709551615u}};
  for (const auto& [version, fix] : currents) {
    const auto offer = update::offer_from_manifest(body, version, fix);
    if (!offer) continue;
    check(update::is_newer(offer->version, offer->fix, version, fix), "an offer is newer");
    // The offer goes to the page as JSON: it must dump without replacing anything.
    const std::string dumped = update::to_json(*offer).dump();
    const auto reread = nlohmann::json::parse(dumped);
    check(reread.at("version") == offer->version && reread.at("url") == offer->url &&
              reread.at("sha256") == offer->sha256 && reread.at("fix") == offer->fix,
          "the offer's JSON form holds its fields");
  }
  return 0;
}
