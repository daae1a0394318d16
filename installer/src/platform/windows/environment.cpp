/*
 * Reads and changes the process environment through the wide Windows calls, converting names and
 * values with wide and narrow.
 */
#include "platform/environment.hpp"

#include "platform/windows/wide.hpp"

#include <windows.h>

namespace vantorin::platform {

std::optional<std::string> get_env(std::string_view name) {
  const std::wstring key = wide(name);
  // Cleared first, so that a zero return can be told apart: a missing variable gives nullopt, and
  // an existing empty one gives "".
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  // The first call's size counts the terminating null; the second returns the length without it,
  // hence the resize.
  std::wstring value(size, L'\0');
  size = GetEnvironmentVariableW(key.c_str(), value.data(), size);
  value.resize(size);
  return narrow(value);
}

void set_env(std::string_view name, std::string_view value) {
  SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}

void unset_env(std::string_view name) { SetEnvironmentVariableW(wide(name).c_str(), nullptr); }

}  // namespace vantorin::platform
