/*
 * Computes SHA-256 digests as hex text through OpenSSL's EVP interface, either of bytes in memory
 * or of a file read in 256 KiB blocks. Each digest starts a fresh context, feeds it through add
 * and ends with finish. The unique_ptr frees the context on every path, failures included.
 */
#include "platform/digest.hpp"

#include "platform/os_error.hpp"
#include "platform/posix/descriptor.hpp"

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace vantorin::platform {

namespace {

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Result<Context> start_sha256() {
  Context context(EVP_MD_CTX_new());
  // A failed allocation and a failed init give the same error.
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return fail("EVP_DigestInit_ex falhou");
  }
  return context;
}

Result<void> add(EVP_MD_CTX* context, std::string_view bytes) {
  if (EVP_DigestUpdate(context, bytes.data(), bytes.size()) != 1) return fail("EVP_DigestUpdate falhou");
  return {};
}

Result<std::string> finish(EVP_MD_CTX* context) {
  // EVP_MAX_MD_SIZE fits any digest. Only the first `length` bytes (32 for SHA-256) are passed to
  // to_hex.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest, &length) != 1) return fail("EVP_DigestFinal_ex falhou");
  return to_hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace

Result<std::string> sha256_hex(std::string_view bytes) {
  auto context = start_sha256();
  if (!context) return fail(std::move(context).error());
  if (auto added = add(context->get(), bytes); !added) return fail(std::move(added).error());
  return finish(context->get());
}

Result<std::string> sha256_file_hex(const std::filesystem::path& file) {
  const OwnedFile in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.native < 0) return fail(last_os_error());
  auto context = start_sha256();
  if (!context) return fail(std::move(context).error());
  std::vector<char> block(256 * 1024);
  for (;;) {
    const ssize_t n = ::read(descriptor_of(in), block.data(), block.size());
    // A read of zero is end of file, so an empty file gives the digest of no bytes. EINTR repeats
    // the same read.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    if (auto added = add(context->get(), {block.data(), static_cast<std::size_t>(n)}); !added) {
      return fail(std::move(added).error());
    }
  }
  return finish(context->get());
}

}  // namespace vantorin::platform
