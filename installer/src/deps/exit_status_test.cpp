/*
 * Checks where exit code text switches to hexadecimal: 0x7fffffff still prints as decimal, and
 * 0x80000000 is the first value shown in hexadecimal.
 */
#include "deps/exit_status.hpp"

#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

TEST(ExitStatusText, DecimalUnlessTheHighBitIsSet) {
  EXPECT_EQ(exit_status_text(0), "exit code: 0");
  EXPECT_EQ(exit_status_text(1), "exit code: 1");
  EXPECT_EQ(exit_status_text(0x7fffffff), "exit code: 2147483647");
  EXPECT_EQ(exit_status_text(0x80000000), "exit code: 0x80000000");
  EXPECT_EQ(exit_status_text(0xC0000005), "exit code: 0xc0000005");
}

}  // namespace
}  // namespace vantorin::deps
