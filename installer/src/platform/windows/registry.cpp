/*
 * Wraps the Win32 registry calls in functions that return a Result. open_key and create_key fill a
 * RegistryKey with the raw handle, its root, its path and whether it was opened for writing. The
 * value functions take that key back and cast its handle, and close_registry_handle releases it.
 * Every failing status becomes an os_error, except that a missing value reads as an empty
 * optional.
 */
#include "platform/registry.hpp"
#include "platform/registry_handle.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/wide.hpp"

#include <windows.h>

#include <utility>

namespace vantorin::platform {

namespace {
// Any root other than local_machine maps to the current user's hive.
HKEY root_key(RegistryRoot root) {
  return root == RegistryRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}
HKEY hkey(const RegistryKey& key) { return static_cast<HKEY>(key.handle); }
}  // namespace

void close_registry_handle(void* handle) {
  if (handle) RegCloseKey(static_cast<HKEY>(handle));
}

Result<RegistryKey> open_key(RegistryRoot root, std::string_view path, RegistryAccess access) {
  // Write access also asks for read, so a writable key can still be queried.
  const REGSAM sam = access == RegistryAccess::read ? KEY_READ : KEY_READ | KEY_WRITE;
  HKEY opened = nullptr;
  const LSTATUS status = RegOpenKeyExW(root_key(root), wide(path).c_str(), 0, sam, &opened);
  if (status != ERROR_SUCCESS) return fail(os_error(status));
  RegistryKey key;
  key.handle = opened;
  key.root = root;
  key.path = std::string(path);
  key.writable = access != RegistryAccess::read;
  return key;
}

Result<RegistryKey> create_key(RegistryRoot root, std::string_view path) {
  HKEY created = nullptr;
  const LSTATUS status = RegCreateKeyExW(root_key(root), wide(path).c_str(), 0, nullptr,
                                         REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                         &created, nullptr);
  if (status != ERROR_SUCCESS) return fail(os_error(status));
  RegistryKey key;
  key.handle = created;
  key.root = root;
  key.path = std::string(path);
  key.writable = true;
  return key;
}

Result<std::optional<RegistryValue>> read_value(const RegistryKey& key, std::string_view name) {
  const std::wstring value_name = wide(name);
  RegistryValue value;
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and learns only the type and the size in bytes. A missing
  // value makes this call fail with ERROR_FILE_NOT_FOUND, which skips the loop.
  LSTATUS status = RegQueryValueExW(hkey(key), value_name.c_str(), nullptr, &type, nullptr, &size);
  // The value may grow between the size query and the read: ask again until it fits.
  while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    value.data.resize(size);
    status = RegQueryValueExW(hkey(key), value_name.c_str(), nullptr, &type,
                              value.data.empty() ? nullptr : value.data.data(), &size);
    if (status == ERROR_SUCCESS) {
      // Shrinks the vector to the bytes actually written, which can be fewer than the size asked
      // for.
      value.data.resize(size);
      value.type = type;
      return value;
    }
  }
  // Only a missing value counts as absent; any other status, such as denied access, is an error.
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  return fail(os_error(status));
}

Result<> write_value(const RegistryKey& key, std::string_view name, const RegistryValue& value) {
  const LSTATUS status = RegSetValueExW(hkey(key), wide(name).c_str(), 0, value.type,
                                        value.data.data(), static_cast<DWORD>(value.data.size()));
  if (status != ERROR_SUCCESS) return fail(os_error(status));
  return {};
}

Result<> delete_value(const RegistryKey& key, std::string_view name) {
  const LSTATUS status = RegDeleteValueW(hkey(key), wide(name).c_str());
  if (status != ERROR_SUCCESS) return fail(os_error(status));
  return {};
}

Result<> delete_tree(RegistryRoot root, std::string_view path) {
  // An empty path would mean every key of the hive.
  if (path.empty()) return fail(os_error(ERROR_INVALID_PARAMETER));
  // RegDeleteTreeW removes the key together with all of its subkeys and values.
  const LSTATUS status = RegDeleteTreeW(root_key(root), wide(path).c_str());
  if (status != ERROR_SUCCESS) return fail(os_error(status));
  return {};
}

}  // namespace vantorin::platform
