/*
 * Creates or opens a named mutex without taking ownership, and reports whether the name already
 * existed.
 */
#include "platform/mutex.hpp"

#include "platform/windows/wide.hpp"

#include <windows.h>

namespace vantorin::platform {

MutexCreation create_named_mutex(std::string_view name) {
  const std::wstring wide_name = wide(name);
  HANDLE handle = CreateMutexW(nullptr, FALSE, wide_name.c_str());
  // Read at once, because this code alone tells a new mutex from an existing one.
  const DWORD code = GetLastError();
  // A failed creation returns the default MutexCreation.
  if (!handle || handle == INVALID_HANDLE_VALUE) return {};
  return {reinterpret_cast<MutexHandle>(handle), code == ERROR_ALREADY_EXISTS};
}

void close_mutex(MutexHandle handle) {
  if (handle != no_mutex) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace vantorin::platform
