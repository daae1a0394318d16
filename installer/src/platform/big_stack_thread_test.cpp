#include "platform/big_stack_thread.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace vantorin::platform {
namespace {

constexpr std::size_t mib = 1024 * 1024;

// Uses `levels` × 64 KiB of stack; the buffer is read after the call so no level can be dropped.
int use_stack(int levels) {
  volatile char block[64 * 1024];
  std::memset(const_cast<char*>(block), levels, sizeof block);
  if (levels == 0) return block[0];
  return use_stack(levels - 1) + block[sizeof block - 1];
}

TEST(BigStackThread, WorkRunsOnANamedThreadWithAStackOfTheSizeAskedFor) {
  std::size_t size = 0;
  int sum = -1;
  std::string name;
  ASSERT_TRUE(run_on_thread_with_stack(8 * mib, "stack-test", [&] {
    size = current_thread_stack_size();
    name = current_thread_name();
    sum = use_stack(6 * 16);  // 6 MiB: more than a default Windows stack holds
  }));
  EXPECT_GE(size, 8 * mib);
  EXPECT_GE(sum, 0);
  EXPECT_EQ(name, "stack-test");
  EXPECT_NE(current_thread_name(), "stack-test");
}

}  // namespace
}  // namespace vantorin::platform
