#pragma once
// Named mutexes used as names only: never owned or waited on; the name exists while some process
// holds a handle to it. Windows: CreateMutexW. POSIX: an exclusive flock on a file named after the
// mutex in XDG_RUNTIME_DIR, else the temporary folder.

#include <cstdint>
#include <string_view>

namespace vantorin::platform {

using MutexHandle = std::intptr_t;
inline constexpr MutexHandle no_mutex = -1;

struct MutexCreation {
  // no_mutex when the mutex could not be created at all.
  MutexHandle handle = no_mutex;
  // Another handle to the name existed already (Windows ERROR_ALREADY_EXISTS); `handle` must
  // still be closed.
  bool already_exists = false;
};

MutexCreation create_named_mutex(std::string_view name);
// Closing failures are ignored; no_mutex is a no-op.
void close_mutex(MutexHandle handle);

}  // namespace vantorin::platform
