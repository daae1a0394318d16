/*
 * Without either display variable, the box writes to standard error as one line: caption, ": ",
 * text and newline.
 */
#include "integration/message_box.hpp"

#include "integration/single_instance.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError) {
  testing::ScopedEnv display("DISPLAY", std::nullopt);
  testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  // Empty text still gets the caption and newline.
  for (const std::string_view text : {already_running_message, std::string_view()}) {
    ::testing::internal::CaptureStderr();
    message_box(text, platform::MessageIcon::information);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Vantorin Setup: " + std::string(text) + "\n");
  }
}

}  // namespace
}  // namespace vantorin::integration
