#include "integration/known_folder_path.hpp"
#include "integration/shortcuts.hpp"

#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

// The stand-in's lookups fail without a profile, which lets the failure paths run.
TEST(KnownFolderLookupFailure, IsWrappedAndLeftOutWhenDeleting) {
  testing::SandboxProfile profile;
  testing::ScopedEnv no_user_profile("USERPROFILE", std::nullopt);
  testing::ScopedEnv no_home("HOME", std::nullopt);
  auto path = known_folder_path(KnownFolder::programs);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().message(), "SHGetKnownFolderPath falhou");
  auto made = create_shortcuts("/opt/vantorin/vantorin.exe", false);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message(), "SHGetKnownFolderPath falhou");
  EXPECT_TRUE(delete_shortcuts());
}

}  // namespace
}  // namespace vantorin::integration
