#pragma once
// SHA-256 digests from the system's own library: BCrypt on Windows, OpenSSL's libcrypto on the
// stand-in.

#include "support/error.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorin::platform {

// The digest of `bytes` as 64 lower-case hexadecimal characters.
Result<std::string> sha256_hex(std::string_view bytes);

// The digest of a file's content, read block by block: memory use does not grow with the file. A
// file that cannot be opened or read gives the system's error.
Result<std::string> sha256_file_hex(const std::filesystem::path& file);

// Lower-case hexadecimal of raw bytes.
std::string to_hex(std::string_view bytes);

}  // namespace vantorin::platform
