/*
 * Computes the SHA-256 of a byte block with one OpenSSL EVP_Digest call and hex-encodes it through
 * to_hex; a failing call becomes an error.
 */
#include "update/sha256.hpp"

#include <openssl/evp.h>

namespace vantorin::update {

Result<std::string> sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    return fail("EVP_Digest falhou");
  }
  return to_hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace vantorin::update
