#pragma once
// The descriptor an OwnedFile holds, for the POSIX calls.

#include "platform/files.hpp"

namespace vantorin::platform {

inline int descriptor_of(const OwnedFile& file) { return static_cast<int>(file.native); }

}  // namespace vantorin::platform
