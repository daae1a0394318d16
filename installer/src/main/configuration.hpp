#pragma once
// The compiled-in configuration, built on a thread of its own with an 8 MiB stack, named as the
// thread that creates the context.

#include "shell/setup_context.hpp"
#include "support/error.hpp"

#include <cstddef>
#include <functional>
#include <string_view>

namespace vantorin::main {

inline constexpr std::size_t configuration_stack_bytes = 8 * 1024 * 1024;
inline constexpr std::string_view configuration_thread_name = "create-context";
inline constexpr std::string_view thread_start_failure = "unable to create thread with 8MiB stack";

// Runs `work` on the configuration thread and waits for it; fails with `thread_start_failure`.
Result<void> on_configuration_thread(std::function<void()> work);

// The configuration around the embedded asset table. Fails with `thread_start_failure` when the
// thread cannot start, or with a line about the failed building.
Result<shell::SetupContext> build_configuration();

// The application identifier, after which the single-instance mutex is named.
std::string_view app_identifier();

}  // namespace vantorin::main
