/*
 * Installs a winget package by building a silent install command and running it through
 * run_streamed, which streams its output to the step's log. The result is whether winget exited
 * with code 0.
 */
#include "deps/winget.hpp"

#include "deps/run_streamed.hpp"
#include "deps/tool_lookup.hpp"
#include "support/text.hpp"

namespace vantorin::deps {

asio::awaitable<Result<bool>> winget_install(events::MaybeApp app, events::StepId step,
                                             std::string package_id) {
  const auto winget = find_winget();
  // Without winget nothing is started and the result is false, not an error.
  if (!winget) co_return false;
  std::vector<std::string> args = {"install", "--id"};
  args.push_back(std::move(package_id));
  for (const char* flag : {"-e", "--silent", "--accept-package-agreements",
                           "--accept-source-agreements", "--disable-interactivity"}) {
    args.emplace_back(flag);
  }
  auto code = co_await run_streamed(std::move(app), step, path_to_text(*winget), std::move(args));
  // A failure to run winget is an error, while a nonzero exit code is false.
  if (!code) co_return fail(std::move(code).error());
  co_return *code == 0;
}

}  // namespace vantorin::deps
