/*
 * Checks that work given to on_configuration_thread runs on a thread named create-context with at
 * least 8 MiB of stack, and that a full build carries the build's version.
 */
#include "main/configuration.hpp"

#include "build_version.hpp"

#include "platform/big_stack_thread.hpp"

#include <gtest/gtest.h>

namespace vantorin::main {
namespace {

TEST(Configuration, BuiltOnTheNamedContextCreationThreadWithItsOwnStack) {
  std::string name;
  std::size_t stack = 0;
  ASSERT_TRUE(on_configuration_thread([&] {
    name = platform::current_thread_name();
    stack = platform::current_thread_stack_size();
  }));
  EXPECT_EQ(name, "create-context");
  EXPECT_GE(stack, std::size_t{8} * 1024 * 1024);

  const auto built = build_configuration();
  ASSERT_TRUE(built) << built.error().chain();
  EXPECT_EQ(built->config.version, build::version);
}

}  // namespace
}  // namespace vantorin::main
