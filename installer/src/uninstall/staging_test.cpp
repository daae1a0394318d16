#include "uninstall/staging.hpp"

#include "platform/files.hpp"
#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/sandbox.hpp"
#include "testing/small_volume.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>

namespace vantorin::uninstall {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the recorder wrote once it ran in `folder`: its path, working folder, arguments.
std::vector<std::string> recorded_start(const fs::path& folder) {
  const fs::path record = folder / "recorded-start.txt";
  EXPECT_TRUE(testing::poll_until([&] { return fs::exists(record); }, std::chrono::seconds(20)))
      << "the staged copy did not run";
  return lines_of(testing::read_file(record));
}

TEST(StagedArguments, PassOnOnlySilentAndRemoveDataAfterTheFolder) {
  const fs::path install = text_to_path("C:/Program Files/Vantorin é");
  const std::string folder = path_to_text(install);
  struct Case {
    Args given;
    Args passed_on;
  };
  const std::vector<Case> cases{
      {{"uninstall.exe"}, {}},
      {{"uninstall.exe", "--silent"}, {"--silent"}},
      {{"uninstall.exe", "--remove-data", "--silent"}, {"--silent", "--remove-data"}},
      {{"uninstall.exe", "--silent", "--silent", "--remove-data", "--remove-data"},
       {"--silent", "--remove-data"}},
      // The program name counts as an argument.
      {{"--silent"}, {"--silent"}},
      // Whole arguments, case-sensitive; nothing else is passed on.
      {{"uninstall.exe", "--Silent", "--silent=1", "--remove-data2", "--origin", "x", "--uninstall"}, {}},
  };
  for (const auto& c : cases) {
    Args want{"--uninstall", "--origin", folder};
    want.insert(want.end(), c.passed_on.begin(), c.passed_on.end());
    EXPECT_EQ(staged_arguments(install, c.given), want) << ::testing::PrintToString(c.given);
  }
}

struct StagingTest : ::testing::Test {
  testing::SandboxProfile profile;
  fs::path install = profile.home / "AppData" / "Local" / "Programs" / "Vantorin";
  fs::path uninstaller = install / "uninstall.exe";

  void SetUp() override {
    fs::create_directories(install);
    fs::copy_file(VANTORIN_ARGUMENT_RECORDER, uninstaller);
  }
};

TEST_F(StagingTest, CopiesItselfIntoTheTemporaryFolderAndStartsTheCopyWithTheInstallationFolder) {
  testing::write_file(install / "vantorin.exe", "app");
  const Args arguments{path_to_text(uninstaller), "--remove-data", "--uninstall", "--silent"};

  ASSERT_TRUE(relaunch_uninstaller(uninstaller, profile.temp, 4242, arguments));

  const fs::path folder = profile.temp / "vantorin-uninstall-4242";
  EXPECT_EQ(staging_folder(profile.temp, 4242), folder);
  EXPECT_EQ(fs::file_size(folder / "uninstall.exe"), fs::file_size(uninstaller));
  const auto record = recorded_start(folder);
  ASSERT_GE(record.size(), 2u);
  EXPECT_TRUE(fs::equivalent(text_to_path(record[0]), folder / "uninstall.exe"));
  EXPECT_EQ(Args(record.begin() + 2, record.end()),
            (Args{"--uninstall", "--origin", path_to_text(install), "--silent", "--remove-data"}));
}

// A silent run waits for the copy and ends with its exit code, so that a script that removes and
// then installs learns when the removal ended, and a refused removal is not reported as success. A
// run with the window ends at once with 0 (the window is the copy's).
TEST_F(StagingTest, ASilentRunEndsWithTheCopysExitCodeOnceItEnded) {
  testing::write_file(install / "vantorin.exe", "app");
  testing::ScopedEnv code("VANTORIN_RECORDER_EXIT_CODE", "2");
  const auto silent = relaunch_uninstaller(uninstaller, profile.temp, 31, Args{"uninstall.exe", "--silent"});
  ASSERT_TRUE(silent);
  EXPECT_EQ(*silent, 2);
  EXPECT_TRUE(fs::exists(profile.temp / "vantorin-uninstall-31" / "recorded-start.txt"));  // it has ended

  EXPECT_EQ(relaunch_uninstaller(uninstaller, profile.temp, 32, Args{"uninstall.exe"}), 0);
}

// The staging folders in the temporary folder other than `taken`.
std::vector<fs::path> new_staging_folders(const fs::path& temp, const fs::path& taken) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(temp)) {
    const std::string name = path_to_text(entry.path().filename());
    if (entry.path() != taken && name.starts_with(staging_folder_prefix) &&
        name.find_first_not_of("0123456789", staging_folder_prefix.size()) == std::string::npos)
      found.push_back(entry.path());
  }
  return found;
}

TEST_F(StagingTest, NeverUsesWhatAlreadyHasTheStagingFoldersName) {
  testing::write_file(install / "vantorin.exe", "app");
  const fs::path documents = profile.home / "Documents";
  const fs::path precious = testing::write_file(documents / "tese.docx", "precious");
  const fs::path taken = profile.temp / "vantorin-uninstall-7";
  // A link left by a failed case goes as a link, before the profile's folders do.
  struct DropLink {
    fs::path at;
    ~DropLink() {
      if (testing::is_host_link(at)) (void)testing::remove_host_link(at);
    }
  } drop{taken};
  struct Case {
    const char* what;
    std::function<bool()> make;            // makes the entry of that name; false when it could not
    std::function<void()> expect_intact;   // what must survive, byte for byte
  };
  const std::vector<Case> cases{
      {"a folder holding someone's files",
       [&] {
         testing::write_file(taken / "uninstall.exe", "an older copy");
         testing::write_file(taken / "notes.txt", "notes");
         return true;
       },
       [&] {
         EXPECT_EQ(testing::read_file(taken / "uninstall.exe"), "an older copy");
         EXPECT_EQ(testing::read_file(taken / "notes.txt"), "notes");
       }},
      {"a link to the documents", [&] { return testing::make_host_link(taken, documents); },
       [&] {
         EXPECT_TRUE(testing::is_host_link(taken));
         EXPECT_EQ(platform::file_identity(taken), platform::file_identity(documents));
       }},
      {"a file", [&] { return fs::exists(testing::write_file(taken, "a file")); },
       [&] { EXPECT_EQ(testing::read_file(taken), "a file"); }},
      {"a link to nowhere", [&] { return testing::make_host_link(taken, profile.home / "nowhere"); },
       [&] {
         EXPECT_TRUE(testing::is_host_link(taken));
         EXPECT_FALSE(fs::exists(profile.home / "nowhere"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make()) << "could not make " << c.what;
    ASSERT_TRUE(platform::anything_at(taken) || testing::is_host_link(taken));

    ASSERT_TRUE(relaunch_uninstaller(uninstaller, profile.temp, 7, Args{"uninstall.exe"}));

    const auto made = new_staging_folders(profile.temp, taken);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(platform::file_kind(made[0]), platform::FileKind::directory);
    EXPECT_EQ(fs::file_size(made[0] / "uninstall.exe"), fs::file_size(uninstaller));
    const auto record = recorded_start(made[0]);
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(Args(record.begin() + 2, record.end()), (Args{"--uninstall", "--origin", path_to_text(install)}));
    c.expect_intact();
    EXPECT_EQ(testing::read_file(precious), "precious");
    EXPECT_FALSE(platform::anything_at(documents / "uninstall.exe"));

    // Clean for the next case: the staged copy's folder, and the entry made (never through a link).
    fs::remove_all(made[0]);
    if (testing::is_host_link(taken)) {
      ASSERT_TRUE(testing::remove_host_link(taken));
    } else {
      fs::remove_all(taken);
    }
  }
}

TEST_F(StagingTest, DoesNotStageWithoutAnApplicationFileBesideIt) {
  // Nothing beside it (as in the staged copy itself), then a folder named vantorin.exe.
  EXPECT_FALSE(relaunch_uninstaller(uninstaller, profile.temp, 9, Args{"uninstall.exe"}));
  fs::create_directories(install / "vantorin.exe");
  EXPECT_FALSE(relaunch_uninstaller(uninstaller, profile.temp, 9, Args{"uninstall.exe"}));
  EXPECT_FALSE(fs::exists(profile.temp / "vantorin-uninstall-9"));
}

TEST_F(StagingTest, AnswersFalseWhenTheStagingFolderCannotBeMade) {
  testing::write_file(install / "vantorin.exe", "app");
  // A file where the temporary folder should be.
  const fs::path not_a_folder = testing::write_file(profile.home / "temp-file", "x");
  EXPECT_FALSE(relaunch_uninstaller(uninstaller, not_a_folder, 11, Args{"uninstall.exe"}));
}

// A temporary folder too small for the copy: no fragment of it is left to be started, the staging
// folder goes too, and the removal goes on in place.
TEST_F(StagingTest, AFullTemporaryFolderStagesNothing) {
  testing::SmallVolume volume;
  if (volume.folder.empty()) GTEST_SKIP() << volume.why_not;
  ASSERT_GT(volume.capacity, 0u);
  testing::write_file(install / "vantorin.exe", "app");
  // Still the recorder, with bytes after its end, and larger than the whole volume.
  testing::write_file(uninstaller, testing::read_file(uninstaller) + std::string(volume.capacity + (1 << 20), '\0'));

  EXPECT_FALSE(relaunch_uninstaller(uninstaller, volume.folder, 13, Args{"uninstall.exe"}));
  const fs::path folder = volume.folder / "vantorin-uninstall-13";
  EXPECT_FALSE(fs::exists(folder)) << "the staging folder stayed";
  EXPECT_TRUE(fs::is_empty(volume.folder)) << "a part of the copy stayed";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(folder / "recorded-start.txt"));
}

}  // namespace
}  // namespace vantorin::uninstall
