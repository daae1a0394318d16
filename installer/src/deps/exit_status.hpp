#pragma once

#include <cstdint>
#include <string>

namespace vantorin::deps {

// "exit code: 1"; with the high bit set, hexadecimal: "exit code: 0xc0000005".
std::string exit_status_text(std::uint32_t code);

}  // namespace vantorin::deps
