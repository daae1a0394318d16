#pragma once
// SHA-256 of a block of bytes (BCrypt on Windows, OpenSSL elsewhere).

#include "support/error.hpp"

#include <string>
#include <string_view>

namespace vantorin::update {

// The digest as 64 lower-case hexadecimal characters.
Result<std::string> sha256_hex(std::string_view bytes);

// Lower-case hexadecimal of raw bytes.
std::string to_hex(std::string_view bytes);

}  // namespace vantorin::update
