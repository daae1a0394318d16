/*
 * On POSIX, XDG_RUNTIME_DIR points at a folder that does not exist, so the mutex cannot be
 * created; acquiring must still go on, twice in a row, since nothing is held.
 */
#include "integration/single_instance.hpp"

#include "support/text.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vantorin::integration {
namespace {

TEST(SingleInstance, GoesOnAsTheOnlyInstanceWhenTheMutexCannotBeCreated) {
  testing::TempDir root("vantorin-mutex");
  testing::ScopedEnv runtime_dir("XDG_RUNTIME_DIR", path_to_text(root.path / "missing"));
  // A name of its own, so that parallel runs never meet.
  const auto name =
      single_instance_mutex_name("com.vantorin.setup.test-" + std::to_string(std::random_device{}()));
  EXPECT_TRUE(acquire_single_instance(name, 0));
  EXPECT_TRUE(acquire_single_instance(name, 0)) << "nothing is held";
  release_single_instance();
}

}  // namespace
}  // namespace vantorin::integration
