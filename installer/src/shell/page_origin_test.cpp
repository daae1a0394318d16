/*
 * Checks which addresses count as the local page, how entry addresses are built, and what the
 * window starts on. The origin constants hold this platform's asset origin and the other system's
 * asset origin, so the tests can show that the other system's origin is refused. Each test but the
 * last passes the development flag explicitly. The last relies on the build's own setting.
 */
#include "shell/page_origin.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorin::shell {
namespace {

#ifdef _WIN32
// On Windows the expected asset origin is the http host vantorin.localhost, and the custom-scheme
// origin must count as foreign.
constexpr std::string_view origin = "http://vantorin.localhost";
constexpr std::string_view other_host_origin = "vantorin://localhost";
#else
// Elsewhere the assets live under the custom scheme, and the Windows-style http origin must count
// as foreign.
constexpr std::string_view origin = "vantorin://localhost";
constexpr std::string_view other_host_origin = "http://vantorin.localhost";
#endif

TEST(PageOrigin, OnlyTheAssetOriginIsLocal) {
  const std::string base(origin);
  EXPECT_EQ(page_uri("index.html"), base + "/index.html");
  // A leading slash on the entry is not doubled in the address.
  EXPECT_EQ(page_uri("/index.html"), base + "/index.html");
  // Anything after the exact origin counts as local in both kinds of build, whether it is a path,
  // a query or a fragment, and so does the bare origin.
  for (const std::string& uri : {base + "/index.html", base + "/", base, base + "/assets/x.js?v=1",
                                 base + "#top"}) {
    EXPECT_TRUE(is_local_page_uri(uri, false)) << uri;
    EXPECT_TRUE(is_local_page_uri(uri, true)) << uri;
  }
  // These are near misses: a longer host, an explicit port, another scheme or host, https, the
  // development server in a release build, and a scheme without "//".
  for (const std::string& uri :
       {base + ".example.com/", base + ":80/", base + "evil/", std::string(other_host_origin) + "/",
        std::string("vantorin://other/"), std::string("https://vantorin.localhost/"),
        std::string("https://localhost/"), std::string("http://localhost:1430/"),
        std::string("file:///etc/passwd"), std::string("about:blank"), std::string("data:text/html,x"),
        std::string(""), std::string("vantorin:localhost/")}) {
    EXPECT_FALSE(is_local_page_uri(uri, false)) << uri;
  }
}

TEST(PageOrigin, ADevelopmentBuildLoadsTheDevelopmentServerAndCountsItLocal) {
  EXPECT_EQ(start_uri("index.html", false), page_uri("index.html"));
  EXPECT_EQ(start_uri("index.html", true), "http://localhost:1430/");
  for (const char* uri : {"http://localhost:1430/", "http://localhost:1430",
                          "http://localhost:1430/src/main.tsx?t=1", "http://localhost:1430/#x"}) {
    EXPECT_TRUE(is_local_page_uri(uri, true)) << uri;
    EXPECT_FALSE(is_local_page_uri(uri, false)) << uri;
  }
  for (const char* uri : {"http://localhost:14300/", "http://localhost:1431/", "https://localhost:1430/",
                          "http://localhost:1430.example.com/", "http://127.0.0.1:1430/",
                          "http://localhost/", "http://evil.example/http://localhost:1430/"}) {
    EXPECT_FALSE(is_local_page_uri(uri, true)) << uri;
  }
}

// Leaves out the development flag so that the defaults, taken from development_build(), are
// checked.
TEST(PageOrigin, ThisBuildIsAReleaseBuildUnlessConfiguredForDevelopment) {
#ifdef VANTORIN_DEV_SERVER
  EXPECT_TRUE(development_build());
#else
  EXPECT_FALSE(development_build());
  EXPECT_EQ(start_uri("index.html"), page_uri("index.html"));
  EXPECT_FALSE(is_local_page_uri("http://localhost:1430/"));
#endif
}

}  // namespace
}  // namespace vantorin::shell
