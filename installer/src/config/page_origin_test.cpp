/*
 * Checks that page_uri puts exactly one slash between the origin and the name, and that
 * is_local_page_uri accepts the origin alone or followed by a path, query or fragment, and refuses
 * longer hosts, ports, other schemes and the other platform's origin.
 */
#include "config/page_origin.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorin::config {
namespace {

#ifdef _WIN32
constexpr std::string_view origin = "http://vantorin.localhost";
// Each platform's origin must be refused on the other.
constexpr std::string_view other_host_origin = "vantorin://localhost";
#else
constexpr std::string_view origin = "vantorin://localhost";
constexpr std::string_view other_host_origin = "http://vantorin.localhost";
#endif

TEST(PageOrigin, OnlyTheAssetOriginIsLocal) {
  const std::string base(origin);
  EXPECT_EQ(page_uri("index.html"), base + "/index.html");
  EXPECT_EQ(page_uri("/index.html"), base + "/index.html");
  for (const std::string& uri : {base + "/index.html", base + "/", base, base + "/assets/x.js?v=1",
                                 base + "#top"}) {
    EXPECT_TRUE(is_local_page_uri(uri)) << uri;
  }
  // Each refused address either extends the origin into another host or port, or uses another
  // scheme or host, or is empty, or lacks the slashes.
  for (const std::string& uri :
       {base + ".example.com/", base + ":80/", base + "evil/", std::string(other_host_origin) + "/",
        std::string("vantorin://other/"), std::string("https://vantorin.localhost/"),
        std::string("https://localhost/"), std::string("http://localhost:1430/"),
        std::string("file:///etc/passwd"), std::string("about:blank"), std::string("data:text/html,x"),
        std::string(""), std::string("vantorin:localhost/")}) {
    EXPECT_FALSE(is_local_page_uri(uri)) << uri;
  }
}

}  // namespace
}  // namespace vantorin::config
