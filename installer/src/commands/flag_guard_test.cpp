#include "commands/flag_guard.hpp"

#include <gtest/gtest.h>

namespace vantorin::commands {
namespace {

TEST(FlagGuard, TakesAClearFlagOnlyAndGivesItBackOnceUnlessKept) {
  auto state = std::make_shared<SetupState>();
  {
    auto busy = take_flag(state, &SetupState::busy);
    ASSERT_TRUE(busy);
    EXPECT_TRUE(state->busy);
    EXPECT_FALSE(take_flag(state, &SetupState::busy)) << "a set flag was taken a second time";
    EXPECT_FALSE(state->updating) << "another flag changed";

    // A guard moved into a task: the one left behind gives nothing back.
    std::optional<FlagGuard> moved(std::move(*busy));
    busy.reset();
    EXPECT_TRUE(state->busy);
    moved->give_back();
    EXPECT_FALSE(state->busy);

    // Given back already: a later taker's flag is not cleared when the first guard ends.
    auto next = take_flag(state, &SetupState::busy);
    ASSERT_TRUE(next);
    moved.reset();
    EXPECT_TRUE(state->busy);
  }
  EXPECT_FALSE(state->busy);

  {
    auto updating = take_flag(state, &SetupState::updating);
    ASSERT_TRUE(updating);
    updating->keep();
  }
  EXPECT_TRUE(state->updating);
}

TEST(FlagGuard, KeepsItsStateAliveAfterTheCallerLetItGo) {
  auto state = std::make_shared<SetupState>();
  const std::weak_ptr<SetupState> watch = state;
  auto busy = take_flag(state, &SetupState::busy);
  ASSERT_TRUE(busy);
  state.reset();
  EXPECT_FALSE(watch.expired()) << "the task's guard would point into a freed state";
  busy.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace vantorin::commands
