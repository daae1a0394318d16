// Settings paths that are taken by something else (the settings file is a folder, or a folder on
// its way is a file) and rewrites that fail part of the way (a full disk, a file that cannot be
// replaced, a temporary name in the way). Each answers an error text, and whatever stood there is
// left as it was, byte for byte; once the fault is gone the next run completes.

#include "install/app_settings.hpp"

#include "support/text.hpp"
#include "testing/rename_blocker.hpp"
#include "testing/sandbox.hpp"
#include "testing/small_volume.hpp"

#include <toml++/toml.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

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

    const auto answer = ensure_update_url("https://updates.example.test");
    ASSERT_FALSE(answer) << "answered " << answer->value_or("no URL");
    EXPECT_FALSE(answer.error().chain().empty());
    EXPECT_EQ(fs::is_directory(occupied), c.as_folder);
    EXPECT_EQ(read_file(marker), "the user's own");
  }
}

const std::string base_url = "https://updates.example.test";

// The application's own settings without update_url, large enough not to fit on a full disk.
std::string application_settings() {
  return "# the application's own comment\ntheme = \"dark\"\nnotes = \"" + std::string(24 * 1024, 'x') +
         "\"\n\n[window]\nwidth = 1280\n";
}

// After the fault is gone: update_url is added and every other value is still there.
void expect_a_complete_rewrite(const fs::path& file) {
  const auto answer = ensure_update_url(base_url);
  ASSERT_TRUE(answer) << answer.error().chain();
  EXPECT_EQ(*answer, base_url);
  const auto table = toml::parse(read_file(file));
  EXPECT_EQ(table["update_url"].value<std::string>(), base_url);
  EXPECT_EQ(table["theme"].value<std::string>(), "dark");
  EXPECT_EQ(table["notes"].value<std::string>()->size(), 24u * 1024);
  EXPECT_EQ(table["window"]["width"].value<int>(), 1280);
}

TEST(SettingsFileFaults, ARewriteThatFailsLeavesTheFileByteForByte) {
  struct Case {
    const char* name;
    // Puts the fault in place, which lasts as long as what it gives back (nothing: not possible here).
    std::function<std::shared_ptr<void>(const fs::path& file, const fs::path& scratch)> fault;
    std::string because;  // a part of the error
  };
  const Case cases[] = {
      {"the settings file cannot be replaced",
       [](const fs::path& file, const fs::path& scratch) -> std::shared_ptr<void> {
         auto blocker = std::make_shared<testing::RenameBlocker>(file, scratch);
         if (!blocker->blocking()) return nullptr;
         return blocker;
       },
       "(os error "},
      {"a folder holds the temporary name",
       [](const fs::path& file, const fs::path&) -> std::shared_ptr<void> {
         struct RemovedAtTheEnd {
           fs::path folder;
           ~RemovedAtTheEnd() { fs::remove_all(folder); }
         };
         auto folder = std::make_shared<RemovedAtTheEnd>(RemovedAtTheEnd{file.string() + ".vantorin-setup.tmp"});
         write_file(folder->folder / "inside", "the user's own");
         return folder;
       },
       "é uma pasta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SandboxProfile profile;
    const fs::path file = settings_file_in(profile.roaming_app_data);
    const std::string before = application_settings();
    write_file(file, before);
    {
      const auto fault = c.fault(file, profile.root.path / "scratch");
      if (!fault) {
        std::cerr << "skipped here: " << c.name << "\n";
        continue;
      }
      const auto answer = ensure_update_url(base_url);
      ASSERT_FALSE(answer) << "answered " << answer->value_or("no URL");
      EXPECT_THAT(answer.error().chain(), ::testing::HasSubstr(c.because));
      EXPECT_EQ(read_file(file), before);
      const auto left = std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
      EXPECT_EQ(left, fs::exists(file.string() + ".vantorin-setup.tmp") ? 2 : 1)
          << "a temporary file stayed beside the settings";
    }
    expect_a_complete_rewrite(file);
  }
}

// The settings file on a disk with no room left: the rewrite fails with the system's "no space"
// error and the file keeps every byte; once there is room, the next run completes. The disk is a
// tmpfs the test mounts (Linux, root), or under Wine, which cannot mount one, a folder on a small
// volume named by VANTORIN_TEST_SMALL_DISK.
TEST(SettingsFileFaults, ADiskThatFillsDuringTheRewrite) {
  const testing::SmallVolume volume("128k");
  if (volume.folder.empty()) GTEST_SKIP() << volume.why_not;
  const fs::path root = volume.folder;
  const std::string& no_space = volume.no_space;
  testing::ScopedEnv app_data("APPDATA", path_to_text(root));
  const fs::path file = settings_file_in(root);
  const std::string before = application_settings();
  write_file(file, before);
  const fs::path filler = root / "filler";
  {
    std::ofstream fill(filler, std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 1024 && fill.write(block.data(), block.size()); ++i) {
    }
  }

  const auto answer = ensure_update_url(base_url);
  fs::remove(filler);
  ASSERT_FALSE(answer) << "answered " << answer->value_or("no URL");
  EXPECT_THAT(answer.error().chain(), ::testing::EndsWith(no_space));
  EXPECT_EQ(read_file(file), before);
  EXPECT_FALSE(fs::exists(file.string() + ".vantorin-setup.tmp"));
  expect_a_complete_rewrite(file);
  fs::remove_all(root / "vantorin");
}

}  // namespace
}  // namespace vantorin::install
