/*
 * Exercises the uninstall entry on the real current-user registry path, using a scratch key and a
 * sandbox profile. The fixture's install folder is created before each test because
 * read_existing_install requires it to exist. Its name carries non-ASCII characters, so path and
 * registry text must round-trip them. The tests cover the values written and their types, reading
 * back, lenient parsing, deletion of the key with its subkeys, and the date arithmetic on boundary
 * days.
 */
#include "integration/uninstall_entry.hpp"

#include "platform/registry_text.hpp"
#include "support/text.hpp"
#include "testing/registry_fixture.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

namespace vantorin::integration {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using platform::RegistryRoot;
using platform::RegistryValue;

struct UninstallEntryTest : ::testing::Test {
  testing::SandboxProfile profile;
  testing::ScratchRegistryKey scratch{RegistryRoot::current_user, std::string(uninstall_key_path)};
  // "ção" makes the path non-ASCII, so path_to_text and text_to_path are exercised through the
  // registry.
  fs::path install_dir = profile.local_app_data / "Programs" / text_to_path("Vantorin ção");

  static std::optional<RegistryValue> value(std::string_view name) {
    return testing::registry_value_now(RegistryRoot::current_user, uninstall_key_path, name);
  }
  void SetUp() override { fs::create_directories(install_dir); }
};

TEST_F(UninstallEntryTest, WritesTheTwelveValuesWithTheirTypes) {
  // A foreign value and a stale DisplayVersion exist beforehand: the first must survive and the
  // second must be overwritten.
  testing::put_registry_value(RegistryRoot::current_user, uninstall_key_path, "Other", platform::encode_sz("stays"));
  testing::put_registry_value(RegistryRoot::current_user, uninstall_key_path, "DisplayVersion", platform::encode_sz("0.1"));
  // A fix wider than 32 bits shows truncation: 0x1'0000'0003 is stored as DWORD 3.
  auto written = write_uninstall_key({install_dir, "1.4.2", 0x1'0000'0003, 20480});
  ASSERT_TRUE(written) << written.error().chain();

  const std::string d = path_to_text(install_dir);
  const std::string uninstaller = path_to_text(install_dir / "uninstall.exe");
  const std::pair<std::string_view, RegistryValue> expected[] = {
      {"DisplayName", platform::encode_sz("Vantorin")},
      {"DisplayVersion", platform::encode_sz("1.4.2")},
      {"FixNumber", platform::encode_dword(3)},  // the low 32 bits
      {"Publisher", platform::encode_sz("Vantorin")},
      {"DisplayIcon", platform::encode_sz(path_to_text(install_dir / "vantorin.exe") + ",0")},
      {"UninstallString", platform::encode_sz("\"" + uninstaller + "\" --uninstall")},
      {"QuietUninstallString", platform::encode_sz("\"" + uninstaller + "\" --uninstall --silent")},
      {"InstallLocation", platform::encode_sz(d)},
      {"InstallDate", platform::encode_sz(install_date_text())},
      {"EstimatedSize", platform::encode_dword(20480)},
      {"NoModify", platform::encode_dword(1)},
      {"NoRepair", platform::encode_dword(1)},
      {"Other", platform::encode_sz("stays")},
  };
  for (const auto& [name, data] : expected) EXPECT_EQ(value(name), data) << name;
  // Four bytes confirms a REG_DWORD rather than a wider type.
  EXPECT_EQ(value("FixNumber")->data.size(), 4u);
}

TEST_F(UninstallEntryTest, ReadsBackTheInstallation) {
  ASSERT_TRUE(write_uninstall_key({install_dir, "2.0.1", 7, 1}));
  EXPECT_EQ(read_existing_install(), (ExistingInstall{install_dir, "2.0.1", 7}));
  // Rewriting with fix 0 must store an explicit DWORD 0, not leave the previous 7.
  ASSERT_TRUE(write_uninstall_key({install_dir, "2.0.1", 0, 1}));
  EXPECT_EQ(value("FixNumber"), platform::encode_dword(0));
  EXPECT_EQ(read_existing_install()->fix, 0u);
}

TEST_F(UninstallEntryTest, ReadingIsLenientAboutVersionAndFixButNeedsTheFolder) {
  const auto put = [](std::string_view name, const RegistryValue& v) {
    testing::put_registry_value(RegistryRoot::current_user, uninstall_key_path, name, v);
  };
  EXPECT_EQ(read_existing_install(), std::nullopt);  // no key

  put("DisplayVersion", platform::encode_sz("1.0"));
  EXPECT_EQ(read_existing_install(), std::nullopt);  // no InstallLocation
  // A DWORD in InstallLocation is not text, so the entry reads as absent.
  put("InstallLocation", platform::encode_dword(1));
  EXPECT_EQ(read_existing_install(), std::nullopt);  // not a text

  // REG_EXPAND_SZ is accepted as text just like REG_SZ.
  put("InstallLocation", platform::encode_expand_sz(path_to_text(install_dir)));
  EXPECT_EQ(read_existing_install(), (ExistingInstall{install_dir, "1.0", 0}));
  // A text "5" is not a DWORD, so fix falls back to 0.
  put("FixNumber", platform::encode_sz("5"));
  EXPECT_EQ(read_existing_install()->fix, 0u);
  // Big-endian bytes 00 00 01 00 decode to 0x100 = 256.
  put("FixNumber", RegistryValue{platform::reg_dword_big_endian, {0, 0, 1, 0}});
  EXPECT_EQ(read_existing_install()->fix, 256u);

  ASSERT_TRUE(platform::delete_value(
      *platform::open_key(RegistryRoot::current_user, uninstall_key_path, platform::RegistryAccess::read_write),
      "DisplayVersion"));
  EXPECT_EQ(read_existing_install()->version, "");

  // The key still exists; only the missing folder makes the answer none.
  fs::remove_all(install_dir);
  EXPECT_EQ(read_existing_install(), std::nullopt);  // the folder is gone
}

TEST_F(UninstallEntryTest, DeletingTheKey) {
  EXPECT_TRUE(delete_uninstall_key());  // nothing to delete
  ASSERT_TRUE(write_uninstall_key({install_dir, "1", 1, 1}));
  // A subkey with a value shows that deletion removes everything below the key, not only its
  // values.
  testing::put_registry_value(RegistryRoot::current_user, std::string(uninstall_key_path) + R"(\Sub)", "V",
                              platform::encode_dword(1));
  ASSERT_TRUE(delete_uninstall_key());
  EXPECT_FALSE(platform::open_key(RegistryRoot::current_user, uninstall_key_path, platform::RegistryAccess::read));
  EXPECT_EQ(read_existing_install(), std::nullopt);
}

TEST(InstallDate, IsTheUtcDateAsEightDigits) {
  const struct {
    system_clock::time_point when;
    std::string_view text;
  } cases[] = {
      {sys_days{2025y / March / 5} + 23h + 59min, "20250305"},
      {sys_days{1970y / January / 1}, "19700101"},
      {sys_days{1969y / December / 31}, "19700101"},  // before 1970 counts as 1970-01-01
      {sys_days{2000y / February / 29}, "20000229"},
      {sys_days{2100y / March / 1}, "21000301"},
  };
  for (const auto& c : cases) EXPECT_EQ(install_date_text(c.when), c.text);
}

}  // namespace
}  // namespace vantorin::integration
