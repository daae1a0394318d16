/*
 * Checks that a Windows exit code with the top bit set, here 0xC0000005, comes back from the
 * runner unchanged as an unsigned 32-bit value.
 */
#include "deps/run_streamed.hpp"

#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/fake_tools.hpp"

#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

using vantorin::testing::FakeTools;

TEST(RunStreamed, GivesExitCodesWithTheHighBitSet) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  const auto tool = tools.add("crash", "exit 0xC0000005\n");
  const auto code = runtime::block_on(
      run_streamed(shell::memory::make_app(), events::StepId::git, path_to_text(tool), {}));
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0xC0000005u);
}

}  // namespace
}  // namespace vantorin::deps
