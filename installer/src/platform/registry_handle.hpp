#pragma once
// Internal to the registry: how each target releases what an open RegistryKey holds.

namespace vantorin::platform {
// Closes the HKEY on Windows; the stand-in holds nothing open.
void close_registry_handle(void* handle);
}  // namespace vantorin::platform
