#include "config/page_origin.hpp"

#include <gtest/gtest.h>

namespace vantorin::config {
namespace {

TEST(PageOrigin, OnlyTheAssetOriginIsLocal) {
  EXPECT_EQ(page_uri("index.html"), "vantorin://localhost/index.html");
  EXPECT_EQ(page_uri("/index.html"), "vantorin://localhost/index.html");
  for (const char* uri : {"vantorin://localhost/index.html", "vantorin://localhost/",
                          "vantorin://localhost", "vantorin://localhost/assets/x.js?v=1"}) {
    EXPECT_TRUE(is_local_page_uri(uri)) << uri;
  }
  for (const char* uri :
       {"vantorin://localhost.example.com/", "vantorin://localhost:80/", "vantorin://other/",
        "https://localhost/", "http://localhost:1430/", "file:///etc/passwd", "about:blank",
        "data:text/html,x", "", "vantorin:localhost/"}) {
    EXPECT_FALSE(is_local_page_uri(uri)) << uri;
  }
}

}  // namespace
}  // namespace vantorin::config
