// Cases that need a registry without HKCU\Environment, which only the stand-in can offer safely.

#include "integration/user_path.hpp"

#include "platform/registry.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

TEST(UserPathKey, MissingEnvironmentKeyIsAnErrorAndIsNeverCreated) {
  testing::SandboxProfile profile;
  ASSERT_TRUE(platform::delete_tree(platform::RegistryRoot::current_user, "Environment"));
  for (auto result : {add_to_user_path("/opt/p"), remove_from_user_path("/opt/p")}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), R"(abrindo HKCU\Environment)");
    EXPECT_TRUE(result.error().phrases.size() >= 2) << result.error().chain();
  }
  EXPECT_FALSE(platform::open_key(platform::RegistryRoot::current_user, "Environment",
                                  platform::RegistryAccess::read));
}

TEST(UserPathKey, FailedWriteIsReported) {
  testing::SandboxProfile profile;
  ASSERT_TRUE(platform::create_key(platform::RegistryRoot::current_user, "Environment"));
  // The lock file beside the registry file cannot be made: every change fails, reading still works.
  std::filesystem::remove(profile.registry_file.string() + ".lock");
  std::filesystem::create_directory(profile.registry_file.string() + ".lock");
  auto added = add_to_user_path("/opt/p");
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().message(), "gravando PATH do usuário");
  EXPECT_TRUE(added.error().chain().find("(os error") != std::string::npos) << added.error().chain();
}

}  // namespace
}  // namespace vantorin::integration
