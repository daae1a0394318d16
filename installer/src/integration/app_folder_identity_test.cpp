// The folder checks judge a folder by what its path opens: another spelling, a link or a bind mount
// of one of the user's own folders is that folder, and nothing in it may be installed over or
// removed.

#include "integration/app_folder.hpp"

#include "integration/known_folder_path.hpp"
#include "platform/files.hpp"
#include "support/text.hpp"
#include "testing/host_links.hpp"
#include "testing/local_http_server.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

const std::string own_folder = "é uma pasta do sistema ou do usuário";

// A user folder with something of the user's in it, and a file of the app's name that would make a
// removal take it for an installation.
struct UserFolder {
  fs::path folder;
  fs::path precious = folder / "tese.docx";
  fs::path decoy = folder / "vantorin.exe";
  explicit UserFolder(fs::path f) : folder(std::move(f)) {
    write_file(precious, "precious");
    write_file(decoy, "not the app");
  }
  ~UserFolder() {
    std::error_code ignored;
    fs::remove(decoy, ignored);
    fs::remove(precious, ignored);
  }
  void expect_intact() const {
    EXPECT_EQ(read_file(precious), "precious");
    EXPECT_EQ(read_file(decoy), "not the app");
  }
};

// Refused for removal and for installation, with the user folder left as it was.
void expect_refused_everywhere(const fs::path& spelling, const UserFolder& user, const std::string& why) {
  SCOPED_TRACE(path_to_text(spelling));
  const auto removable = removable_install_folder(spelling);
  ASSERT_FALSE(removable) << path_to_text(*removable);
  EXPECT_NE(removable.error().message().find(why), std::string::npos) << removable.error().message();
  EXPECT_NE(removable.error().message().find("nada foi removido"), std::string::npos);
  const auto installable = check_install_folder(path_to_text(spelling));
  ASSERT_FALSE(installable);
  user.expect_intact();
}

TEST(FolderIdentity, ALinkToAUserFolderIsThatFolder) {
  testing::SandboxProfile p;
  const UserFolder home(p.home);
  const testing::HostLink made(p.root.path / "perfil", p.home);
  const fs::path& link = made.path;
  ASSERT_TRUE(made.made) << "no link at " << path_to_text(link);
  // Under Wine a folder link shows as a reparse point, as links do on Windows.
  ASSERT_EQ(platform::file_kind(link), platform::FileKind::link);

  expect_refused_everywhere(link, home, own_folder);
  EXPECT_TRUE(testing::is_host_link(link));
  EXPECT_EQ(platform::file_identity(link), platform::file_identity(p.home));
}

TEST(FolderIdentity, ALinkToAnInstallationIsStillNoInstallationFolder) {
  testing::SandboxProfile p;
  const fs::path install = p.local_app_data / "Programs" / "Vantorin";
  write_file(install / "vantorin.exe", "app");
  const testing::HostLink made(p.home / "Atalho Vantorin", install);
  const fs::path& link = made.path;
  ASSERT_TRUE(made.made);
  ASSERT_EQ(platform::file_kind(link), platform::FileKind::link);

  const auto removable = removable_install_folder(link);
  ASSERT_FALSE(removable);
  EXPECT_NE(removable.error().message().find("é um link"), std::string::npos) << removable.error().message();
  const auto installable = check_install_folder(path_to_text(link));
  ASSERT_FALSE(installable);
  EXPECT_NE(installable.error().message().find("é um link"), std::string::npos) << installable.error().message();
  EXPECT_EQ(read_file(install / "vantorin.exe"), "app");
  EXPECT_TRUE(testing::is_host_link(link));
  // A folder of the app's name only as a link: not an installation.
  const fs::path other = p.home / "Outra";
  fs::create_directories(other);
  const testing::HostLink app_link(other / "vantorin.exe", install / "vantorin.exe");
  ASSERT_TRUE(app_link.made);
  // Wine shows a file link as the file it points to: there only the folder checks above hold.
  if (!testing::running_under_wine()) {
    EXPECT_FALSE(holds_app_files(other));
  }
}

#ifndef _WIN32
TEST(FolderIdentity, ABindMountOfAUserFolderIsThatFolder) {
  testing::SandboxProfile p;
  const UserFolder home(p.home);
  const fs::path mounted = p.root.path / "montado";
  fs::create_directories(mounted);
  if (::mount(p.home.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "a bind mount needs root here: " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mounted};
  ASSERT_EQ(read_file(mounted / "tese.docx"), "precious");
  ASSERT_EQ(platform::file_kind(mounted), platform::FileKind::directory);  // no link to see

  expect_refused_everywhere(mounted, home, own_folder);
}
#endif

#ifdef _WIN32
TEST(FolderIdentity, EverySpellingOfTheDocumentsFolderIsThatFolder) {
  const auto documents = known_folder_path(KnownFolder::documents);
  ASSERT_TRUE(documents);
  const UserFolder user(*documents);
  const fs::path short_form = testing::short_path_name(*documents);
  ASSERT_FALSE(short_form.empty());
  ASSERT_NE(short_form.filename(), documents->filename()) << "no 8.3 name to test with";
  for (const auto& spelling : {fs::path(documents->native() + L"."), fs::path(documents->native() + L" "),
                               short_form, fs::path(documents->native() + L"\\"),
                               text_to_path(to_lower(path_to_text(*documents)))}) {
    // The spelling opens the folder itself.
    ASSERT_EQ(platform::file_identity(spelling), platform::file_identity(*documents)) << path_to_text(spelling);
    expect_refused_everywhere(spelling, user, own_folder);
  }
}

TEST(FolderIdentity, ShareFoldersAreCompletePathsAndAShareRootIsARoot) {
  // Nothing answers for the server: the check accepts the folder; the installation itself then
  // fails to create it and says so.
  EXPECT_TRUE(check_install_folder(R"(\\servidor\compartilhado\Vantorin)"));
  for (const auto* root : {R"(\\servidor\compartilhado)", R"(\\servidor\compartilhado\)"}) {
    const auto refused = check_install_folder(root);
    ASSERT_FALSE(refused) << root;
    EXPECT_NE(refused.error().message().find(own_folder), std::string::npos) << refused.error().message();
  }
}
#endif

}  // namespace
}  // namespace vantorin::integration
