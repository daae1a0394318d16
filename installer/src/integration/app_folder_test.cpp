#include "integration/app_folder.hpp"

#include "integration/folder_paths.hpp"
#include "integration/known_folder_path.hpp"
#include "integration/uninstall_entry.hpp"
#include "support/text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;

fs::path documents_folder() { return known_folder_path(KnownFolder::documents).value_or(fs::path()); }

// A profile with the folders a user has: some empty, some with files, an earlier installation.
struct Profile {
  testing::SandboxProfile profile;
  fs::path home = profile.home;
  fs::path documents = home / "Documentos";
  fs::path downloads = home / "Baixados";  // where the setup program was downloaded to
  fs::path old_install = profile.local_app_data / "Programs" / "Vantorin";
  fs::path uninstaller_only = home / "Apps" / "Outro";  // another program's uninstaller
  fs::path new_leftover = home / "Apps" / "Interrompida";
  fs::path old_leftover = home / "Apps" / "Trocada";
  fs::path folder_named_uninstaller = home / "Falso";
  fs::path empty = home / "Vazia";

  Profile() {
    testing::write_file(documents / "tese.docx", "precious");
    testing::write_file(downloads / "vantorin-setup.exe", "setup");
    testing::write_file(old_install / "vantorin.exe", "app");
    testing::write_file(old_install / "logs" / "app.log", "log");
    testing::write_file(uninstaller_only / "uninstall.exe", "another program's");
    testing::write_file(uninstaller_only / "dados.db", "its data");
    testing::write_file(new_leftover / "vantorin.exe.new", "part of the app");
    testing::write_file(old_leftover / "vantorin.exe.old", "the app before");
    fs::create_directories(folder_named_uninstaller / "uninstall.exe");
    fs::create_directories(empty);
  }
};

TEST(CheckInstallFolder, AcceptsOnlyAFolderOfTheAppsOwn) {
  Profile p;
  const auto text = [](const fs::path& path) { return path_to_text(path); };
  const std::string not_empty = "já contém outros arquivos";
  struct Case {
    std::string folder;
    std::string refusal;  // a part of the refusal text; empty: accepted
  };
  const std::vector<Case> cases{
      {text(p.home / "Nova" / "Vantorin"), ""},
      {text(p.empty), ""},
      {text(p.old_install), ""},  // an earlier installation, with its other files
      {text(p.new_leftover), ""},
      {text(p.old_leftover), ""},
      {text(p.uninstaller_only), not_empty},
      {text(p.home), "é uma pasta do sistema ou do usuário"},
      {text(p.profile.local_app_data), "é uma pasta do sistema ou do usuário"},
      {text(p.profile.temp), "é uma pasta do sistema ou do usuário"},
      {text(p.home.root_path()), "é uma pasta do sistema ou do usuário"},
      {text(p.home.parent_path()), "é uma pasta do sistema ou do usuário"},  // holds the profile
      {text(documents_folder()), "é uma pasta do sistema ou do usuário"},
      {text(p.documents), not_empty},
      {text(p.downloads), not_empty},
      {text(p.folder_named_uninstaller), not_empty},
      {text(p.documents / "tese.docx"), ""},  // the installation fails on it, and reports that
      {"Vantorin", "precisa ser um caminho completo"},
      {"", "precisa ser um caminho completo"},
      {"%USERPROFILE%\\Vantorin", "não pode conter \"%\""},
      {text(p.home / "a;b"), "não pode conter \";\""},
      {text(p.home / "Nova") + std::string(1, '\0') + "x", "caracteres nulos"},
      {" " + text(p.home / "Nova"), "não pode começar nem terminar com espaços"},
      {text(p.home / "Nova") + " ", "não pode começar nem terminar com espaços"},
      {text(p.documents / ".." / "Nova"), "não pode conter \".\" nem \"..\""},
      {text(p.home / "." / "Nova"), "não pode conter \".\" nem \"..\""},
      // Names that Windows opens as another folder, or as a device.
      {text(p.home / "Vantorin."), "nome terminado em ponto ou espaço (\"Vantorin.\")"},
      {text(p.home / "Nova " / "Vantorin"), "nome terminado em ponto ou espaço (\"Nova \")"},
      // A stream name opens the folder it belongs to.
      {text(p.documents) + "::$INDEX_ALLOCATION", "não pode ter \":\" num nome (\"Documentos::$INDEX_ALLOCATION\")"},
      {text(p.home / "Nova:fluxo" / "Vantorin"), "não pode ter \":\" num nome (\"Nova:fluxo\")"},
      {text(p.home / "aux" / "Vantorin"), "nome reservado do Windows (\"aux\")"},
      {text(p.home / "con.txt" / "Vantorin"), "nome reservado do Windows (\"con.txt\")"},
      {text(p.home / "LPT9"), "nome reservado do Windows (\"LPT9\")"},
      {text(p.home / "COM10"), ""},
      {text(p.home / "auxiliar"), ""},
      {R"(\\?\C:\Vantorin)", "não pode começar com \\\\?\\ nem \\\\.\\"},
      {R"(//./C:/Vantorin)", "não pode começar com \\\\?\\ nem \\\\.\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto checked = check_install_folder(c.folder);
    if (c.refusal.empty()) {
      EXPECT_TRUE(checked) << checked.error().chain();
    } else {
      ASSERT_FALSE(checked);
      EXPECT_NE(checked.error().message().find(c.refusal), std::string::npos) << checked.error().message();
    }
  }
  EXPECT_EQ(check_install_folder(text(p.documents)).error().message(),
            "a pasta " + text(p.documents) +
                " já contém outros arquivos; escolha uma pasta vazia, nova ou de uma instalação do Vantorin");
  // The check only looks: what was there is there, and nothing was created.
  EXPECT_EQ(testing::read_file(p.documents / "tese.docx"), "precious");
  EXPECT_FALSE(fs::exists(p.home / "Nova"));
}

TEST(RemovableInstallFolder, OnlyAnExistingFolderThatHoldsTheApp) {
  Profile p;
  testing::write_file(p.home / "vantorin.exe", "a file of the app's name in the profile itself");
  testing::write_file(p.profile.local_app_data / "uninstall.exe", "and one in the app data folder");
  const auto shown = [](const fs::path& path) { return path_to_text(path); };
  struct Case {
    fs::path dir;
    std::string refusal;  // the whole text; empty: accepted
  };
  const std::string nothing = "; nada foi removido";
  const std::string own = " é uma pasta do sistema ou do usuário, não uma instalação do Vantorin" + nothing;
  const std::vector<Case> cases{
      {p.old_install, ""},
      {p.new_leftover, ""},
      {p.old_leftover, ""},
      {"", "nenhuma pasta de instalação indicada" + nothing},
      {"Vantorin", "\"Vantorin\" não é um caminho completo" + nothing},
      {p.home.root_path(), shown(p.home.root_path()) + own},
      {p.home, shown(p.home) + own},
      {p.profile.local_app_data, shown(p.profile.local_app_data) + own},
      {p.profile.local_app_data / "Programs" / "..", shown(p.profile.local_app_data) + own},
      {p.documents, shown(p.documents) +
                        " não parece uma instalação do Vantorin (sem vantorin.exe)" + nothing},
      {p.folder_named_uninstaller,
       shown(p.folder_named_uninstaller) + " não parece uma instalação do Vantorin (sem vantorin.exe)" + nothing},
      // An uninstall.exe is no sign of the app: many programs have one.
      {p.uninstaller_only,
       shown(p.uninstaller_only) + " não parece uma instalação do Vantorin (sem vantorin.exe)" + nothing},
      {p.documents / "tese.docx", shown(p.documents / "tese.docx") + " não é uma pasta" + nothing},
      {p.home / "Sumiu", shown(p.home / "Sumiu") + " não existe" + nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.dir));
    const auto folder = removable_install_folder(c.dir);
    if (c.refusal.empty()) {
      ASSERT_TRUE(folder) << folder.error().chain();
      EXPECT_EQ(*folder, c.dir);
    } else {
      ASSERT_FALSE(folder);
      EXPECT_EQ(folder.error().message(), c.refusal);
    }
  }
  // The user's documents folder, even with a file of the app's name in it.
  const fs::path documents = documents_folder();
  ASSERT_FALSE(documents.empty());
  const fs::path stray = testing::write_file(documents / "vantorin.exe", "stray");
  const auto refused = removable_install_folder(documents);
  fs::remove(stray);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), shown(normal_folder(documents)) + own);

  // A folder written with a trailing separator or with ".." names is taken as the folder it names.
  EXPECT_EQ(removable_install_folder(text_to_path(shown(p.old_install) + "/")), p.old_install);
  EXPECT_EQ(removable_install_folder(p.old_install / "logs" / ".."), p.old_install);
}

// A removal that stopped after deleting vantorin.exe leaves its uninstall.exe and the entry that
// names the folder: through the entry the folder is still the app's, to finish or install over.
TEST(RemovableInstallFolder, AnUninstallerIsTheAppsOnlyInTheFolderTheEntryNames) {
  Profile p;
  testing::SavedRegistryValue location{platform::RegistryRoot::current_user, std::string(uninstall_key_path),
                                       "InstallLocation"};
  location.clear();
  ASSERT_FALSE(removable_install_folder(p.uninstaller_only));
  ASSERT_FALSE(check_install_folder(path_to_text(p.uninstaller_only)));
  EXPECT_TRUE(holds_app_files_or_uninstaller(p.uninstaller_only));
  EXPECT_FALSE(holds_app_files(p.uninstaller_only));

  ASSERT_TRUE(write_uninstall_key({p.uninstaller_only, "1.0.0", 0, 1}));
  const auto folder = removable_install_folder(p.uninstaller_only);
  const auto installable = check_install_folder(path_to_text(p.uninstaller_only));
  (void)delete_uninstall_key();
  EXPECT_TRUE(installable) << installable.error().chain();
  ASSERT_TRUE(folder) << folder.error().chain();
  EXPECT_EQ(*folder, p.uninstaller_only);
  EXPECT_EQ(testing::read_file(p.uninstaller_only / "dados.db"), "its data");
}

// The payload step checks the folder it opened: the handle of one of the user's folders, or of a
// folder that gained files of someone else's since it was chosen, is refused; an installation's or an
// empty one is not.
TEST(CheckOpenedInstallFolder, JudgesTheHandleNotThePath) {
  Profile p;
  struct Case {
    fs::path folder;
    std::string refusal;  // the end of the refusal; empty: accepted
  };
  for (const auto& c : std::vector<Case>{
           {p.home, "agora é uma pasta do sistema ou do usuário; nada foi gravado nela"},
           {p.documents, "agora contém outros arquivos; nada foi gravado nela"},
           {p.uninstaller_only, "agora contém outros arquivos; nada foi gravado nela"},
           {p.old_install, ""},
           {p.new_leftover, ""},
           {p.empty, ""},
       }) {
    SCOPED_TRACE(path_to_text(c.folder));
    const auto opened = platform::open_folder(c.folder);
    ASSERT_TRUE(opened) << opened.error().chain();
    const auto checked = check_opened_install_folder(c.folder, *opened);
    if (c.refusal.empty()) {
      EXPECT_TRUE(checked) << checked.error().chain();
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().message(), "a pasta " + path_to_text(normal_folder(c.folder)) +
                                               " mudou desde o início da instalação: " + c.refusal);
    }
  }
  EXPECT_EQ(testing::read_file(p.documents / "tese.docx"), "precious");
}

TEST(IsUserFolder, ThoseFoldersAndEveryFolderAboveThem) {
  testing::TempDir tmp;
  const fs::path profile = tmp.path / "Users" / "Ana";
  const std::vector<fs::path> own{profile, profile / "AppData" / "Local"};
  struct Case {
    fs::path folder;
    bool users;
  };
  for (const auto& c : std::vector<Case>{
           {profile, true},
           {text_to_path(to_lower(path_to_text(profile))), true},  // without regard to case
           {profile.parent_path(), true},
           {profile.root_path(), true},
           {profile / "AppData", true},
           {profile / "AppData" / "Local", true},
           {profile / "AppData" / "Local" / "Programs" / "Vantorin", false},
           {profile / "Vantorin", false},
           {tmp.path / "Users" / "Anabela", false},
       }) {
    EXPECT_EQ(is_user_folder(c.folder, own), c.users) << path_to_text(c.folder);
  }
}

}  // namespace
}  // namespace vantorin::integration
