#pragma once
// The page's files, compiled in as brotli streams keyed by their exact path ("/index.html",
// "/assets/…"). The table is generated at build time from the page's build output; nothing is read
// or decompressed before the page asks for a file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::shell {

struct AssetEntry {
  std::string_view path;                // "/" followed by the path inside the build output
  std::span<const std::uint8_t> stored;  // one complete brotli stream of the file's bytes
};

enum class CspHashKind { script, style };
struct CspHash {
  CspHashKind kind;
  std::string_view value;  // "'sha256-<base64>'"
};

struct DocumentHashes {
  std::string_view document;
  std::span<const CspHash> hashes;
};

struct EmbeddedAssets {
  std::span<const AssetEntry> entries;           // sorted by path, byte-wise
  std::span<const CspHash> script_hashes;        // for every document
  std::span<const DocumentHashes> per_document;  // a document's own hashes
};

// The table of this build's page.
EmbeddedAssets embedded_assets();

// The entry whose path equals `path` byte for byte, or nothing.
const AssetEntry* find_asset(const EmbeddedAssets& assets, std::string_view path);

// The decompressed bytes of the entry with exactly `path`, in a new buffer; nothing when there is
// no such entry (or its stream is damaged). Decompresses on every call.
std::optional<std::vector<std::uint8_t>> get_asset(const EmbeddedAssets& assets,
                                                   std::string_view path);

// The hashes for every document followed by those of `document` itself.
std::vector<CspHash> script_hashes_of(const EmbeddedAssets& assets, std::string_view document);

}  // namespace vantorin::shell
