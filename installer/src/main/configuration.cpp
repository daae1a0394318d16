/*
 * Builds the compiled-in configuration on a thread of its own with a big stack. A thread that
 * cannot start and an exception thrown while building each become a Result failure. app_identifier
 * reads the identifier without using that thread.
 */
#include "main/configuration.hpp"

#include "config/generated_context.hpp"
#include "platform/big_stack_thread.hpp"
#include "runtime/runtime.hpp"

#include <optional>

namespace vantorin::main {

Result<void> on_configuration_thread(std::function<void()> work) {
  auto ran = platform::run_on_thread_with_stack(configuration_stack_bytes, configuration_thread_name,
                                                std::move(work));
  if (!ran) return fail(context(std::string(thread_start_failure), std::move(ran).error()));
  return {};
}

Result<shell::SetupContext> build_configuration() {
  std::optional<shell::SetupContext> built;
  std::string failure;
  auto ran = on_configuration_thread([&] {
    // The catch stays inside the thread, so the exception's description reaches the caller through
    // failure, and built is left empty.
    try {
      built.emplace(config::build_context(shell::embedded_assets()));
    } catch (...) {
      failure = runtime::describe_exception(std::current_exception());
    }
  });
  if (!ran) return fail(std::move(ran).error());
  if (!built) return fail("the configuration failed while it was being created: " + failure);
  return std::move(*built);
}

std::string_view app_identifier() {
  // A literal of the compiled-in configuration; the asset table plays no part in it.
  return config::generated_context({}).config.identifier;
}

}  // namespace vantorin::main
