// Settings paths that are taken by something else: the settings file is a folder, or a folder on
// its way is a file. Each answers an error text, and whatever stood there is left as it was.

#include "install/app_settings.hpp"

#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::install {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

TEST(SettingsFileFaults, ThePathIsTakenByTheWrongKindOfEntry) {
  struct Case {
    const char* name;
    fs::path occupied;   // relative to APPDATA; made a folder (with a file inside) or a file
    bool as_folder;
  };
  const Case cases[] = {
      {"settings.toml is a folder", fs::path("vantorin") / "Vantorin" / "config" / "settings.toml", true},
      {"the config folder is a file", fs::path("vantorin") / "Vantorin" / "config", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SandboxProfile profile;
    const fs::path occupied = profile.roaming_app_data / c.occupied;
    const fs::path marker = c.as_folder ? occupied / "keep.txt" : occupied;
    write_file(marker, "the user's own");

    const auto answer = ensure_update_url_with("https://updates.example.test");
    ASSERT_FALSE(answer) << "answered " << answer->value_or("no URL");
    EXPECT_FALSE(answer.error().empty());
    EXPECT_EQ(fs::is_directory(occupied), c.as_folder);
    EXPECT_EQ(read_file(marker), "the user's own");
  }
}

}  // namespace
}  // namespace vantorin::install
