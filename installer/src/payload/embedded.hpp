#pragma once
// The payload container linked into this program: one read-only byte array fixed at build time.
// The build chooses it (an application packed at build time, a ready container file, or the
// placeholder); see installer/src/payload/CMakeLists.txt.

#include <cstdint>
#include <span>

namespace vantorin::payload {

std::span<const std::uint8_t> embedded_payload();

}  // namespace vantorin::payload
