#pragma once
// The descriptor an OwnedFile holds, for the POSIX calls.

#include "platform/files.hpp"

#include <utility>

namespace vantorin::platform {

inline int descriptor_of(const OwnedFile& file) { return static_cast<int>(file.native); }

// The descriptor, no longer closed with the OwnedFile.
inline int release(OwnedFile& file) { return static_cast<int>(std::exchange(file.native, -1)); }

}  // namespace vantorin::platform
