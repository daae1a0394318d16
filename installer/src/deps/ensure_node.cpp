/*
 * Installs the Node.js LTS package through winget under the node step; when winget is unavailable,
 * it fails and points the user to the Node.js website.
 */
#include "deps/addresses.hpp"
#include "deps/prerequisites.hpp"
#include "deps/winget.hpp"

namespace vantorin::deps {

asio::awaitable<Result<void>> ensure_node(events::MaybeApp app) {
  auto installed = co_await winget_install(std::move(app), events::StepId::node, "OpenJS.NodeJS.LTS");
  if (!installed) co_return fail(std::move(installed).error());
  // A false value here means winget could not be used, not that the install failed.
  if (!*installed) {
    co_return fail("winget indisponível — instale o Node.js em " + std::string(node_website_url));
  }
  co_return Result<void>{};
}

}  // namespace vantorin::deps
