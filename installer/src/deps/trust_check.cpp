/*
 * Runs platform::verify_trust on the blocking pool and turns a failure into an error prefixed with
 * the caller's refusal text.
 */
#include "deps/trust_check.hpp"

#include "platform/trust.hpp"
#include "runtime/runtime.hpp"

namespace vantorin::deps {

asio::awaitable<Result<void>> check_trust(std::filesystem::path file, std::string refusal) {
  auto trusted = co_await runtime::spawn_blocking([&file] { return platform::verify_trust(file); });
  if (!trusted) co_return fail(context(std::move(refusal), std::move(trusted).error()));
  co_return Result<void>{};
}

}  // namespace vantorin::deps
