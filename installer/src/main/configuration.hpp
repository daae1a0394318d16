#pragma once
// The compiled-in configuration, built on a thread of its own with an 8 MiB stack.

#include "config/setup_context.hpp"
#include "support/error.hpp"

#include <cstddef>
#include <string_view>

namespace vantorin::start {

inline constexpr std::size_t configuration_stack_bytes = 8 * 1024 * 1024;
inline constexpr std::string_view thread_start_failure = "unable to create thread with 8MiB stack";

// The configuration around the embedded asset table. Fails with `thread_start_failure` when the
// thread cannot start, or with a line about the failed building.
Result<config::SetupContext> build_configuration();

// The application identifier, after which the single-instance mutex is named.
std::string_view app_identifier();

}  // namespace vantorin::start
