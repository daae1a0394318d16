#pragma once

#include "events/emit.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <string>

namespace vantorin::deps {

// Installs a winget package silently, accepting its agreements. True when winget ran and ended
// with 0; false when winget is not installed (nothing logged, nothing started) or ended otherwise.
asio::awaitable<Result<bool>> winget_install(events::MaybeApp app, events::StepId step,
                                             std::string package_id);

}  // namespace vantorin::deps
