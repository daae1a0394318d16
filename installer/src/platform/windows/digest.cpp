/*
 * Computes SHA-256 digests as hex text through Windows CNG, either of a byte string or of a file
 * read in 256 KiB blocks. start opens the provider and the hash object, add feeds data, and finish
 * reads the 32-byte result. Any failure ends the computation with an error naming the CNG call.
 * Sha256 destroys its hash in its destructor body, before its provider member is destroyed, so the
 * provider outlives the hash.
 */
#include "platform/digest.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/owned_handle.hpp"

#include <fmt/format.h>
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <vector>

namespace vantorin::platform {

namespace {

std::unexpected<Error> bcrypt_failure(const char* call, NTSTATUS status) {
  // The status is shown as 8 hex digits, for example 0xC000000D.
  return fail(fmt::format("{} falhou (0x{:08X})", call, static_cast<unsigned long>(status)));
}

struct Provider {
  BCRYPT_ALG_HANDLE handle = nullptr;
  ~Provider() {
    if (handle) BCryptCloseAlgorithmProvider(handle, 0);
  }
};

// A running SHA-256 computation: its provider and hash object.
struct Sha256 {
  Provider provider;
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~Sha256() {
    if (hash) BCryptDestroyHash(hash);
  }
};

Result<void> start(Sha256& sha) {
  // The provider is opened first, because the hash object is created from it; a failure here
  // leaves hash null for ~Sha256.
  NTSTATUS status = BCryptOpenAlgorithmProvider(&sha.provider.handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptOpenAlgorithmProvider", status);
  status = BCryptCreateHash(sha.provider.handle, &sha.hash, nullptr, 0, nullptr, 0, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptCreateHash", status);
  return {};
}

Result<void> add(Sha256& sha, std::string_view bytes) {
  while (!bytes.empty()) {
    // BCryptHashData takes a ULONG length, so the input goes in chunks of at most 1 GiB. For
    // example, 3 GiB goes in as three calls.
    const std::size_t chunk = std::min<std::size_t>(bytes.size(), 1u << 30);
    const NTSTATUS status = BCryptHashData(
        sha.hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), static_cast<ULONG>(chunk), 0);
    if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptHashData", status);
    bytes.remove_prefix(chunk);
  }
  return {};
}

Result<std::string> finish(Sha256& sha) {
  // 32 bytes is the SHA-256 output size that BCryptFinishHash expects here.
  unsigned char digest[32];
  const NTSTATUS status = BCryptFinishHash(sha.hash, digest, sizeof digest, 0);
  if (!BCRYPT_SUCCESS(status)) return bcrypt_failure("BCryptFinishHash", status);
  return to_hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace

Result<std::string> sha256_hex(std::string_view bytes) {
  Sha256 sha;
  if (auto started = start(sha); !started) return fail(std::move(started).error());
  if (auto added = add(sha, bytes); !added) return fail(std::move(added).error());
  return finish(sha);
}

Result<std::string> sha256_file_hex(const std::filesystem::path& file) {
  // Sharing only reads, so while the file is being hashed no one else can open it for writing.
  const OwnedFile in(owned_file(
      CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
  if (handle_of(in) == INVALID_HANDLE_VALUE) return fail(last_os_error());
  Sha256 sha;
  if (auto started = start(sha); !started) return fail(std::move(started).error());
  // On the heap: 256 KiB is large for the stack.
  std::vector<char> block(256 * 1024);
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(handle_of(in), block.data(), static_cast<DWORD>(block.size()), &n, nullptr)) {
      return fail(last_os_error());
    }
    // A successful synchronous read of 0 bytes marks end of file.
    if (n == 0) break;
    if (auto added = add(sha, {block.data(), n}); !added) return fail(std::move(added).error());
  }
  return finish(sha);
}

}  // namespace vantorin::platform
