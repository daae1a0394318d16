/*
 * Computes SHA-256 with the Windows CNG API. It opens the SHA-256 provider, creates a hash object,
 * feeds it the bytes, finishes into a 32-byte digest and hex-encodes the digest. Provider and Hash
 * release their handles on every return, the hash before the provider because they are destroyed
 * in reverse order of declaration. Each failing call becomes an error naming the call and its
 * status in hex.
 */
#include "update/sha256.hpp"

#include <fmt/format.h>
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

namespace vantorin::update {

namespace {

std::unexpected<Error> bcrypt_failure(const char* call, NTSTATUS status) {
  return fail(fmt::format("{} falhou (0x{:08X})", call, static_cast<unsigned long>(status)));
}

struct Provider {
  BCRYPT_ALG_HANDLE handle = nullptr;
  ~Provider() {
    if (handle) BCryptCloseAlgorithmProvider(handle, 0);
  }
};

struct Hash {
  BCRYPT_HASH_HANDLE handle = nullptr;
  ~Hash() {
    if (handle) BCryptDestroyHash(handle);
  }
};

}  // namespace

Result<std::string> sha256_hex(std::string_view bytes) {
  Provider provider;
  NTSTATUS status = BCryptOpenAlgorithmProvider(&provider.handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptOpenAlgorithmProvider", status);
  Hash hash;
  status = BCryptCreateHash(provider.handle, &hash.handle, nullptr, 0, nullptr, 0, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptCreateHash", status);
  while (!bytes.empty()) {
    // BCryptHashData takes a ULONG length, so the input goes in pieces of at most 1 GiB. For
    // example, 2.5 GiB is fed as 1, 1 and 0.5 GiB.
    const std::size_t chunk = std::min<std::size_t>(bytes.size(), 1u << 30);
    status = BCryptHashData(hash.handle, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                            static_cast<ULONG>(chunk), 0);
    if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptHashData", status);
    bytes.remove_prefix(chunk);
  }
  unsigned char digest[32];
  status = BCryptFinishHash(hash.handle, digest, sizeof digest, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptFinishHash", status);
  return to_hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace vantorin::update
