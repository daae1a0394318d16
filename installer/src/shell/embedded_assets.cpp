/*
 * Looks up compiled-in page files, decompresses them on demand, and gathers a document's CSP
 * script hashes. get_asset finds the entry by binary search in the path-sorted table, then runs
 * its brotli stream through decompress into a new buffer.
 */
#include "shell/embedded_assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace vantorin::shell {

const AssetEntry* find_asset(const EmbeddedAssets& assets, std::string_view path) {
  // Needs entries sorted by string_view's byte-wise <. For "/a" among "/a.js" and "/index.html" it
  // stops at "/a.js", which the equality check then rejects.
  const auto found = std::lower_bound(
      assets.entries.begin(), assets.entries.end(), path,
      [](const AssetEntry& entry, std::string_view key) { return entry.path < key; });
  if (found == assets.entries.end() || found->path != path) return nullptr;
  return &*found;
}

namespace {

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stored) {
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::uint8_t buffer[64 * 1024];
  const std::uint8_t* next_in = stored.data();
  std::size_t available_in = stored.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each pass fills up to 64 KiB of output and appends it to out. The loop ends on success, on an
  // error, or when the decoder needs input that is not there.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer;
    std::size_t available_out = sizeof buffer;
    result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.insert(out.end(), buffer, next_out);
  }
  BrotliDecoderDestroyInstance(decoder);
  // Only a complete stream succeeds, so a truncated one also gives nothing.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> get_asset(const EmbeddedAssets& assets,
                                                   std::string_view path) {
  const AssetEntry* entry = find_asset(assets, path);
  if (!entry) return std::nullopt;
  return decompress(entry->stored);
}

std::vector<CspHash> script_hashes_of(const EmbeddedAssets& assets, std::string_view document) {
  std::vector<CspHash> hashes(assets.script_hashes.begin(), assets.script_hashes.end());
  for (const DocumentHashes& own : assets.per_document) {
    if (own.document == document) hashes.insert(hashes.end(), own.hashes.begin(), own.hashes.end());
  }
  return hashes;
}

}  // namespace vantorin::shell
