#pragma once
// The single-instance guard: one setup program with a window per logon, kept by a named mutex
// that exists while this process holds a handle to it.

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorin::integration {

inline constexpr std::string_view single_instance_prefix = "Local\\";
// What start-up shows when another setup program keeps the name past the limit.
inline constexpr std::string_view already_running_message = "O instalador do Vantorin já está aberto.";

// "Local\" followed by the application identifier: the name in the per-logon namespace.
std::string single_instance_mutex_name(std::string_view app_identifier);

// True when this process may go on as the only setup program: it created the name (and holds it
// until release_single_instance or the end of the process), or the mutex could not be created at
// all. While the name exists it retries every 150 ms; false once an attempt at or after
// `wait_limit_ms` still finds it.
bool acquire_single_instance(std::string_view mutex_name, std::uint64_t wait_limit_ms);

// Gives the name up; a second call, or one with nothing held, does nothing.
void release_single_instance();

}  // namespace vantorin::integration
