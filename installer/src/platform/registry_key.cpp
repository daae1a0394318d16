/*
 * A move hands the handle over and leaves the source with a null one, so only one RegistryKey ever
 * releases it. Move assignment and the destructor release the held handle through
 * close_registry_handle, and move assignment does so before taking the new one.
 */
#include "platform/registry.hpp"
#include "platform/registry_handle.hpp"

#include <utility>

namespace vantorin::platform {

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)),
      root(other.root),
      path(std::move(other.path)),
      writable(other.writable) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  // Self-move is skipped; otherwise the handle would be closed and then read back as the one to
  // keep.
  if (this != &other) {
    close_registry_handle(handle);
    handle = std::exchange(other.handle, nullptr);
    root = other.root;
    path = std::move(other.path);
    writable = other.writable;
  }
  return *this;
}

RegistryKey::~RegistryKey() { close_registry_handle(handle); }

}  // namespace vantorin::platform
