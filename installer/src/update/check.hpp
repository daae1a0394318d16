#pragma once
// Asking the update server whether a newer setup program exists.

#include "update/update_info.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string_view>

namespace vantorin::update {

// A manifest larger than this is no offer: it is not read further.
inline constexpr std::size_t manifest_limit = 1024 * 1024;

// GET <base>/api/v1/latest with curl (10 s limit) and the offer it holds when it is newer than
// this build. Every failure (blank base, no curl, HTTP error, a manifest over `manifest_limit`, bad
// manifest) gives nothing.
std::optional<UpdateInfo> check_self_update_at(std::string_view base_url);

// The check against the build-time update server.
std::optional<UpdateInfo> check_self_update();

// The check on the blocking pool; a check that ended through an internal fault gives nothing.
asio::awaitable<std::optional<UpdateInfo>> check_self_update_task();

}  // namespace vantorin::update
