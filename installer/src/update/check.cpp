/*
 * Runs the self-update check: it builds the latest-manifest address from a base, fetches it with
 * bounded curl, and turns the answer into an offer. The task form runs the same check on the
 * blocking pool.
 */
#include "update/check.hpp"

#include "runtime/runtime.hpp"
#include "support/text.hpp"
#include "update/build_info.hpp"
#include "update/curl.hpp"

namespace vantorin::update {

std::optional<UpdateInfo> check_self_update_at(std::string_view base_url) {
  if (trim(base_url).empty()) return std::nullopt;
  // The base is used as configured: a trailing "/" gives two slashes.
  const std::string address = std::string(base_url) + "/api/v1/latest";
  const auto run = run_curl_bounded({"-fsS", "--max-time", "10", address}, manifest_limit);
  // A missing curl, an answer over manifest_limit or a nonzero curl exit (HTTP errors under -f)
  // each mean no offer.
  if (!run || run->too_large || run->exit_code != 0) return std::nullopt;
  return offer_from_manifest(run->out, app_version, build_fix_number());
}

std::optional<UpdateInfo> check_self_update() { return check_self_update_at(update_base_url()); }

asio::awaitable<std::optional<UpdateInfo>> check_self_update_task() {
  auto outcome = co_await runtime::spawn_blocking([] { return check_self_update(); });
  co_return outcome ? *outcome : std::nullopt;
}

}  // namespace vantorin::update
