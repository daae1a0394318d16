/*
 * Tests the self-update check end to end with the real curl against a local test server. It covers
 * a table of manifests and the offer each must give, failing answers, a missing curl or blank
 * base, and a server that never answers. It also covers oversized and endless manifests, the task
 * form and the JSON form of an offer. Each network test holds a CurlForTests or NoCurl object for
 * its whole run and checks the server with REQUIRE_SERVER.
 */
#include "update/check.hpp"

#include "runtime/runtime.hpp"
#include "testing/peak_memory.hpp"
#include "update/testdata/update_test_support.hpp"

#include <chrono>

namespace vantorin::update {
namespace {

using test::CurlForTests;

// One table row: the path segment its body is served under, the manifest text, and the expected
// offer, where nullopt means none.
struct ManifestCase {
  const char* name;
  const char* body;
  std::optional<UpdateInfo> offer;
};

// The offer the first row must give: fix is 0 because that manifest has none, the extra key is
// ignored, and the non-ASCII notes come back unchanged.
const UpdateInfo newer{"1.2.0", 0, "https://example.invalid/s.exe", "ab12", "Correções"};

// Each case is served at /<name>/api/v1/latest and checked with the real curl.
const ManifestCase manifest_cases[] = {
    {"newer", R"({"version":"1.2.0","url":"https://example.invalid/s.exe","sha256":"ab12","notes":"Correções","extra":1})",
     newer},
    {"older", R"({"version":"0.9.0","fix":7,"url":"u","sha256":"s"})", std::nullopt},
    {"equal", R"({"version":"1.0.0","url":"u","sha256":"s"})", std::nullopt},
    {"equal-fix", R"({"version":"1.0.0","fix":3,"url":"u","sha256":"s"})",
     UpdateInfo{"1.0.0", 3, "u", "s", std::nullopt}},
    {"fix-float", R"({"version":"1.0.0","fix":3.0,"url":"u","sha256":"s"})", std::nullopt},
    {"fix-string", R"({"version":"1.0.0","fix":"3","url":"u","sha256":"s"})", std::nullopt},
    {"fix-negative", R"({"version":"1.0.1","fix":-4,"url":"u","sha256":"s"})",
     UpdateInfo{"1.0.1", 0, "u", "s", std::nullopt}},
    {"fix-huge", R"({"version":"1.0.1","fix":18446744073709551616,"url":"u","sha256":"s"})",
     UpdateInfo{"1.0.1", 0, "u", "s", std::nullopt}},
    {"blanks-kept", "\n {\"version\":\" 2.0.0 \",\"url\":\"u\",\"sha256\":\"s\",\"notes\":5} \n",
     UpdateInfo{" 2.0.0 ", 0, "u", "s", std::nullopt}},
    {"malformed", R"({"version":"2.0.0","url":"u",)", std::nullopt},
    {"trailing-garbage", R"({"version":"2.0.0","url":"u","sha256":"s"} x)", std::nullopt},
    {"two-documents", R"({"version":"2.0.0","url":"u","sha256":"s"}{})", std::nullopt},
    {"not-object", R"(["2.0.0"])", std::nullopt},
    {"empty", "", std::nullopt},
    {"no-version", R"({"url":"u","sha256":"s"})", std::nullopt},
    {"version-number", R"({"version":2,"url":"u","sha256":"s"})", std::nullopt},
    {"unreadable-version", R"({"version":"latest","fix":9,"url":"u","sha256":"s"})", std::nullopt},
    {"no-url", R"({"version":"2.0.0","sha256":"s"})", std::nullopt},
    {"sha-number", R"({"version":"2.0.0","url":"u","sha256":12})", std::nullopt},
    // An offer without an address or a digest cannot be applied: no offer.
    {"empty-url", R"({"version":"2.0.0","url":"","sha256":"s"})", std::nullopt},
    {"blank-url", R"({"version":"2.0.0","url":" 	","sha256":"s"})", std::nullopt},
    {"empty-sha", R"({"version":"2.0.0","url":"u","sha256":""})", std::nullopt},
    {"bad-utf8", "{\"version\":\"2.0.0\",\"url\":\"u\xff\",\"sha256\":\"s\"}", std::nullopt},
};

// Rows are compared against this build's 1.0.0 and fix 0. "equal" gives nothing, but "equal-fix"
// with fix 3 is an offer, so the fix breaks a version tie. "older" with fix 7 stays no offer
// because the version decides first. A negative fix or one past 2^64-1 reads as 0, and a float or
// string fix does not count as 3.
TEST(SelfUpdateCheck, ManifestsThroughCurl) {
  CurlForTests curl;
  auto server = test::start_server();
  REQUIRE_SERVER(server);
  for (const auto& c : manifest_cases) {
    server.serve(std::string("/") + c.name + "/api/v1/latest", c.body);
    // The base carries the row's name, so the check asks for /<name>/api/v1/latest, the path just
    // served; the name is printed on a mismatch.
    EXPECT_EQ(check_self_update_at(server.base_url + "/" + c.name), c.offer) << c.name;
  }
  // A base ending in "/" is used as it stands: "//api/v1/latest" still reaches the file.
  EXPECT_EQ(check_self_update_at(server.base_url + "/newer/"), newer);
}

// A 404 or 500 makes curl exit nonzero under -f, /missing was never served, and port 1 on the
// loopback address has nothing listening.
TEST(SelfUpdateCheck, FailingAnswersGiveNoOffer) {
  CurlForTests curl;
  auto server = test::start_server();
  REQUIRE_SERVER(server);
  EXPECT_EQ(check_self_update_at(server.base_url + "/status/404"), std::nullopt);
  EXPECT_EQ(check_self_update_at(server.base_url + "/status/500"), std::nullopt);
  EXPECT_EQ(check_self_update_at(server.base_url + "/missing"), std::nullopt);
  EXPECT_EQ(check_self_update_at("http://127.0.0.1:1"), std::nullopt) << "nothing listening";
}

// With curl hidden, even a valid served manifest gives nothing; a blank or whitespace-only base
// returns before curl is looked for.
TEST(SelfUpdateCheck, BlankBaseOrNoCurlStartsNothing) {
  test::NoCurl no_curl;
  auto server = test::start_server();
  REQUIRE_SERVER(server);
  server.serve("/newer/api/v1/latest", manifest_cases[0].body);
  EXPECT_EQ(check_self_update_at(server.base_url + "/newer"), std::nullopt) << "curl missing";
  EXPECT_EQ(check_self_update_at(" \t"), std::nullopt);
  EXPECT_EQ(check_self_update_at(""), std::nullopt);
}

// The /hang path never answers, so only curl's --max-time 10 ends the check; the bounds leave
// slack for process start and a slow machine.
TEST(SelfUpdateCheck, ServerThatNeverAnswersEndsAfterTenSeconds) {
  CurlForTests curl;
  auto server = test::start_server();
  REQUIRE_SERVER(server);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(check_self_update_at(server.base_url + "/hang"), std::nullopt);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::seconds(9));
  EXPECT_LT(took, std::chrono::seconds(20));
}

// A manifest of 1 GiB, or one that never ends, is no offer: it is read no further than the bound,
// so the check takes no more memory or time for it; one of exactly the bound is read whole.
TEST(SelfUpdateCheck, ManifestsAreReadUpToTheirBound) {
  // Each oversized answer must end within 12 seconds and raise peak resident memory by under 16
  // MiB (16u << 20), so the body is never held whole.
  CurlForTests curl;
  auto server = test::start_server();
  REQUIRE_SERVER(server);
  for (const std::string path : {"/manifest/1073741824", "/endless/x"}) {
    const auto before = testing::peak_resident_bytes();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(check_self_update_at(server.base_url + path), std::nullopt) << path;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12)) << path;
    EXPECT_LT(testing::peak_resident_bytes() - before, 16u << 20) << path << " was held in memory";
  }
  // At exactly manifest_limit bytes the manifest is read whole, with notes past manifest_limit -
  // 100 bytes; one byte more gives no offer.
  const auto whole = check_self_update_at(server.base_url + "/manifest/" + std::to_string(manifest_limit));
  ASSERT_TRUE(whole) << "a manifest of exactly the bound is an offer";
  EXPECT_EQ(whole->version, "99.0.0");
  EXPECT_GT(whole->notes.value_or("").size(), manifest_limit - 100);
  EXPECT_EQ(check_self_update_at(server.base_url + "/manifest/" + std::to_string(manifest_limit + 1)),
            std::nullopt);
}

TEST(SelfUpdateCheck, TaskRunsOnTheBlockingPool) {
  // The build's own server is not reachable from tests; only curl's failure is possible here, so
  // point curl at nothing and check that the task answers.
  test::NoCurl no_curl;
  EXPECT_EQ(runtime::block_on(check_self_update_task()), std::nullopt);
}

// Keys come out in a fixed order with absent notes as null, and the largest 64-bit fix is written
// as an unsigned integer.
TEST(UpdateInfoJson, FieldsInOrderWithNullNotes) {
  EXPECT_EQ(to_json(newer).dump(),
            R"({"version":"1.2.0","fix":0,"url":"https://example.invalid/s.exe","sha256":"ab12","notes":"Correções"})");
  EXPECT_EQ(to_json(UpdateInfo{"2", 18446744073709551615u, "u", "s", std::nullopt}).dump(),
            R"({"version":"2","fix":18446744073709551615,"url":"u","sha256":"s","notes":null})");
}

}  // namespace
}  // namespace vantorin::update
