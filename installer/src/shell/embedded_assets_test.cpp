/*
 * Checks each embedded table against the build folder it was made from, and pins the lookup,
 * serving, percent-decoding and content-type rules. The folder test recomputes every script
 * bundle's CSP hash with the platform's SHA-256 and its own base64. It then compares these with
 * what script_hashes_of reports for "/index.html". The other tests read the small testdata table,
 * some through tables filtered or built by hand.
 */
#include "shell/embedded_assets.hpp"
#include "shell/serve_asset.hpp"
#include "support/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/sha.h>
#endif

namespace vantorin::shell {
// The table made from the test data folder, which most tests below read.
EmbeddedAssets testdata_assets();
}

namespace vantorin::shell {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as no bytes.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::array<std::uint8_t, 32> sha256(const std::vector<std::uint8_t>& data) {
  std::array<std::uint8_t, 32> digest{};
#ifdef _WIN32
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0);
  BCryptHashData(hash, const_cast<PUCHAR>(data.data()), static_cast<ULONG>(data.size()), 0);
  BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
#else
  SHA256(data.data(), data.size(), digest.data());
#endif
  return digest;
}

// Standard base64 with "=" padding: each three input bytes become four characters, and a final
// group of one or two bytes ends in two or one "=".
std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += alphabet[n >> 18 & 63];
    out += alphabet[n >> 12 & 63];
    out += i + 1 < bytes.size() ? alphabet[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

// What the table must carry for a script bundle: "'sha256-" and the base64 of its digest, then "'".
std::string csp_script_hash(const std::vector<std::uint8_t>& bundle) {
  // The 32-byte digest encodes to 44 characters ending in one "=", so the whole value is 8 + 44 +
  // 1 = 53 characters, the length checked below.
  return "'sha256-" + base64(sha256(bundle)) + "'";
}

// One table under test: its name in the test output, the function that returns it, and the folder
// it must match.
struct TableCase {
  const char* name;
  EmbeddedAssets (*table)();
  const char* dist;
};

class AssetTable : public ::testing::TestWithParam<TableCase> {};

// The table holds exactly the files of the folder it was made from, each decompressing to the
// file's bytes, and one hash per script bundle computed over its plain bytes.
TEST_P(AssetTable, MatchesItsBuildFolder) {
  const EmbeddedAssets assets = GetParam().table();
  const fs::path dist = fs::path(GetParam().dist);
  std::set<std::string> expected_hashes;
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    ++files;
    std::string path = "/" + path_to_text(fs::relative(item.path(), dist));
    // The relative path with a leading "/" is the key the table must use; separators from Windows
    // paths become "/".
    std::replace(path.begin(), path.end(), '\\', '/');
    SCOPED_TRACE(path);
    const auto bytes = read_file(item.path());
    const auto served = get_asset(assets, path);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(*served, bytes);
    // Only ".js" files count as script bundles, and their hash is taken over the plain bytes on
    // disk.
    if (path.ends_with(".js")) expected_hashes.insert(csp_script_hash(bytes));
  }
  // Every file was found above, so an equal count means the table has no entry beyond the folder's
  // files.
  EXPECT_EQ(assets.entries.size(), files);
  ASSERT_FALSE(expected_hashes.empty());
  std::set<std::string> hashes;
  // Compared as sets, so the order and any repeats across the shared and per-document lists do not
  // matter.
  for (const CspHash& hash : script_hashes_of(assets, "/index.html")) {
    EXPECT_EQ(hash.kind, CspHashKind::script);
    EXPECT_EQ(hash.value.size(), 53u);
    hashes.insert(std::string(hash.value));
  }
  EXPECT_EQ(hashes, expected_hashes);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AssetTable,
    ::testing::Values(TableCase{"page", &embedded_assets, VANTORIN_UI_DIST},
                      TableCase{"testdata", &testdata_assets, VANTORIN_TESTDATA_DIST}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssetLookup, IsExactAndCaseSensitive) {
  const EmbeddedAssets assets = testdata_assets();
  EXPECT_NE(find_asset(assets, "/index.html"), nullptr);
  // find_asset does no normalising. Case, a missing or extra slash, a shorter extension, "" and
  // "/" all miss, even though serve_asset maps "" and "/" to the entry document.
  for (const char* path : {"/Index.html", "index.html", "/index.htm", "/index.html/", "", "/"}) {
    EXPECT_EQ(find_asset(assets, path), nullptr) << path;
    EXPECT_FALSE(get_asset(assets, path).has_value()) << path;
  }
}

TEST(AssetLookup, DamagedStreamGivesNothing) {
  static constexpr std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
  // The lookup of "/x" succeeds and only decompression fails, which must still give nothing.
  const AssetEntry entries[] = {{"/x", garbage}};
  EXPECT_FALSE(get_asset(EmbeddedAssets{entries, {}, {}}, "/x").has_value());
}

TEST(ServeAsset, FollowsTheServingRules) {
  struct Request {
    const char* path;
    const char* entry;
    const char* type;
  };
  // Expected results: trailing slashes and percent escapes are undone, and extensionless paths try
  // ".html" and then "/index.html". Anything else, including a case mismatch or a bad escape,
  // falls back to "/index.html".
  const Request requests[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/assets/index-T3stPage.js", "/assets/index-T3stPage.js", "text/javascript"},
      {"/assets/index-T3stPage.js/", "/assets/index-T3stPage.js", "text/javascript"},
      {"/assets/index-T3stStyl.css", "/assets/index-T3stStyl.css", "text/css"},
      {"/assets/test-font.woff2", "/assets/test-font.woff2", "application/font-woff"},
      {"/assets/espa%20%C3%A7o.txt", "/assets/espa ço.txt", "text/plain"},
      {"/assets/%65spa%20ço.txt", "/assets/espa ço.txt", "text/plain"},
      {"/guide", "/guide.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
      // Letter case differs: nothing direct, so the entry document.
      {"/ASSETS/index-T3stPage.js", "/index.html", "text/html"},
      {"/nothing/here", "/index.html", "text/html"},
      {"/assets/%zz", "/index.html", "text/html"},
      {"//", "/index.html", "text/html"},
      {"/../index.html", "/index.html", "text/html"},
  };
  const EmbeddedAssets assets = testdata_assets();
  for (const Request& request : requests) {
    SCOPED_TRACE(request.path);
    const auto served = serve_asset(assets, request.path);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->path, request.entry);
    EXPECT_EQ(served->content_type, request.type);
    EXPECT_EQ(served->bytes, *get_asset(assets, request.entry));
  }
}

TEST(ServeAsset, FailsOnlyWithoutAnEntryDocument) {
  const EmbeddedAssets assets = testdata_assets();
  std::vector<AssetEntry> without_index;
  for (const AssetEntry& entry : assets.entries) {
    // Filtering keeps the sorted order that find_asset's binary search needs.
    if (entry.path != "/index.html") without_index.push_back(entry);
  }
  // With no "/index.html" an unknown path has nothing to fall back to, while a path that resolves
  // directly is still served.
  EXPECT_FALSE(serve_asset(EmbeddedAssets{without_index, {}, {}}, "/missing").has_value());
  EXPECT_TRUE(serve_asset(EmbeddedAssets{without_index, {}, {}}, "/guide").has_value());
}

TEST(PercentDecode, DecodesValidEscapesAndKeepsTheRest) {
  // Escapes decode in either letter case and may form UTF-8. "%ff" alone becomes U+FFFD, and a "%"
  // not followed by two hex digits stays as it is.
  const std::pair<const char*, std::string> cases[] = {
      {"%41%42", "AB"},         {"%e2%82%ac", "\u20ac"}, {"%E2%82%AC", "\u20ac"},
      {"%ff", "\ufffd"},        {"%4", "%4"},            {"100%", "100%"},
      {"%%41", "%A"},           {"a%2Fb", "a/b"},        {"plain", "plain"},
  };
  for (const auto& [input, decoded] : cases) EXPECT_EQ(percent_decode(input), decoded) << input;
}

TEST(ContentType, ComesFromTheExtensionAndFontsFromTheirContent) {
  const std::vector<std::uint8_t> woff2{'w', 'O', 'F', '2', 0, 0};
  const std::vector<std::uint8_t> text{'a', 'b'};
  // The woff2 signature in the content wins over the unknown ".bin" extension, and a dot in a
  // folder name is not an extension.
  EXPECT_EQ(content_type_of("/a/font.bin", woff2), "application/font-woff");
  EXPECT_EQ(content_type_of("/a/x.mjs", text), "text/javascript");
  EXPECT_EQ(content_type_of("/a.b/noextension", text), "application/octet-stream");
  EXPECT_EQ(content_type_of("/a/x.svg", text), "image/svg+xml");
}

}  // namespace
}  // namespace vantorin::shell
