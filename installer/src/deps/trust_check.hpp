#pragma once
// The trust check of a program the installation downloaded, before it is run or put on PATH.

#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <filesystem>
#include <string>

namespace vantorin::deps {

// platform::verify_trust on the blocking pool. A file that does not verify fails with
// "<refusal>: <reason>".
asio::awaitable<Result<void>> check_trust(std::filesystem::path file, std::string refusal);

}  // namespace vantorin::deps
