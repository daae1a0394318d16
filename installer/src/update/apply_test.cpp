#include "update/apply.hpp"

#include "support/text.hpp"
#include "update/sha256.hpp"
#include "update/testdata/update_test_support.hpp"

#include <algorithm>

namespace vantorin::update {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TEST(SelfUpdateNames, DownloadFileNameReplacesWhatWindowsRefuses) {
  EXPECT_EQ(download_file_name("1.2.3"), "Vantorin-Setup-1.2.3.exe");
  EXPECT_EQ(download_file_name("a\\b/c:d*e?f\"g<h>i|j\x01k\x7f"), "Vantorin-Setup-a_b_c_d_e_f_g_h_i_j_k_.exe");
  EXPECT_EQ(download_file_name("../..\\x"), "Vantorin-Setup-.._.._x.exe");
  EXPECT_EQ(download_file_name("1.0-é\u0085"), "Vantorin-Setup-1.0-é_.exe");
  EXPECT_EQ(old_file_for("dir/Vantorin Setup.exe"), fs::path("dir/Vantorin Setup.exe.old"));
  EXPECT_EQ(old_file_for("dir/setup"), fs::path("dir/setup.exe.old"));
}

// A setup program "installed" in its own folder, a temporary folder, and the recorder program
// served as the new setup program.
struct SwapFixture {
  test::CurlForTests curl;
  testing::LocalHttpServer server = test::start_server();
  TempDir install{"vantorin-install"};
  TempDir temp{"vantorin-temp"};
  fs::path target = install.path / "Vantorin Setup.exe";
  std::string program = read_file(VANTORIN_TEST_RECORDER);
  std::string url;
  std::string digest;

  SwapFixture() {
    write_file(target, "old program");
    url = server.serve("/files/setup.exe", program);
    digest = sha256_hex(program).value();
  }
  ApplyPlace place() const { return {target, temp.path}; }
  fs::path download() const { return temp.path / "Vantorin-Setup-1.2.3.exe"; }
};

TEST(SelfUpdateApply, SwapsTheTargetAndStartsIt) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  // An upper-case digest is accepted; a leftover old file is replaced.
  write_file(old_file_for(f.target), "older leftover");
  ASSERT_EQ(apply_self_update_in(f.place(), "1.2.3", f.url, upper(f.digest)), ApplyResult{});

  EXPECT_EQ(read_file(f.target), f.program);
  EXPECT_EQ(read_file(old_file_for(f.target)), "old program");
  EXPECT_FALSE(fs::exists(f.download())) << "the download was moved into place";
  ASSERT_TRUE(test::wait_for_file(f.install.path / "ran.txt"));
  EXPECT_TRUE(fs::equivalent(text_to_path(read_file(f.install.path / "ran.txt")), f.target));
}

TEST(SelfUpdateApply, TargetThatCannotBeRenamedStartsTheDownload) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  // A folder with content where the old file would go: it can be neither deleted nor replaced.
  write_file(old_file_for(f.target) / "keep", "x");
  ASSERT_EQ(apply_self_update_in(f.place(), "1.2.3", f.url, f.digest), ApplyResult{});

  EXPECT_EQ(read_file(f.target), "old program");
  EXPECT_EQ(read_file(old_file_for(f.target) / "keep"), "x");
  ASSERT_TRUE(test::wait_for_file(f.temp.path / "ran.txt"));
  EXPECT_TRUE(fs::equivalent(text_to_path(read_file(f.temp.path / "ran.txt")), f.download()));
}

TEST(SelfUpdateApply, NoTargetStartsTheDownload) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  ASSERT_EQ(apply_self_update_in({std::nullopt, f.temp.path}, "1/2", f.url, f.digest), ApplyResult{});
  ASSERT_TRUE(test::wait_for_file(f.temp.path / "ran.txt"));
  EXPECT_TRUE(fs::equivalent(text_to_path(read_file(f.temp.path / "ran.txt")),
                             f.temp.path / "Vantorin-Setup-1_2.exe"));
}

TEST(SelfUpdateApply, DigestMismatchDeletesTheDownload) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  for (const std::string& wrong : {std::string(64, '0'), " " + f.digest, f.digest + " ", std::string(),
                                   f.digest.substr(0, 63)}) {
    EXPECT_EQ(apply_self_update_in(f.place(), "1.2.3", f.url, wrong),
              std::unexpected(std::string("sha256 não confere — download corrompido/adulterado")))
        << '"' << wrong << '"';
    EXPECT_FALSE(fs::exists(f.download()));
  }
  EXPECT_EQ(read_file(f.target), "old program");
  EXPECT_FALSE(fs::exists(old_file_for(f.target)));
}

TEST(SelfUpdateApply, DownloadFailures) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  const auto not_found = apply_self_update_in(f.place(), "1.2.3", f.server.base_url + "/status/404/x", "");
  ASSERT_FALSE(not_found);
  // curl's whole standard error, its progress meter included, trimmed.
  EXPECT_TRUE(not_found.error().starts_with("download falhou: ")) << not_found.error();
  EXPECT_TRUE(not_found.error().ends_with("curl: (22) The requested URL returned error: 404"))
      << not_found.error();

  // After "--" curl takes an url starting with "-" as an address (it rejects it as one), not as an
  // option.
  const auto dash = apply_self_update_in(f.place(), "1.2.3", "--max-time=1", "");
  ASSERT_FALSE(dash);
  EXPECT_TRUE(dash.error().starts_with("download falhou: ")) << dash.error();
  EXPECT_NE(dash.error().find("curl: (3)"), std::string::npos) << dash.error();
  EXPECT_EQ(read_file(f.target), "old program");
}

TEST(SelfUpdateApply, NoCurl) {
  test::NoCurl no_curl;
  TempDir temp;
  const auto result = apply_self_update_in({std::nullopt, temp.path}, "1.2.3", "http://127.0.0.1:1/x", "");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("não consegui iniciar o download (")) << result.error();
  EXPECT_TRUE(result.error().ends_with("(os error 2))")) << result.error();
}

TEST(SelfUpdateApply, UnstartableProgram) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  const std::string not_a_program = "this is not a program";
  const auto url = f.server.serve("/files/junk.exe", not_a_program);
  const auto result =
      apply_self_update_in({std::nullopt, f.temp.path}, "9", url, sha256_hex(not_a_program).value());
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("não consegui abrir o instalador novo: ")) << result.error();
  EXPECT_TRUE(result.error().ends_with(")")) << result.error();
}

TEST(SelfUpdateApply, StaleOldFileBesideTheExecutable) {
  TempDir dir;
  const fs::path exe = dir.path / "setup.exe";
  write_file(exe, "program");
  remove_stale_old_exe_beside(exe);  // none there: nothing happens
  write_file(dir.path / "setup.exe.old", "old");
  remove_stale_old_exe_beside(exe);
  EXPECT_FALSE(fs::exists(dir.path / "setup.exe.old"));
  EXPECT_TRUE(fs::exists(exe));
  fs::create_directories(dir.path / "setup.exe.old");
  remove_stale_old_exe_beside(exe);
  EXPECT_TRUE(fs::is_directory(dir.path / "setup.exe.old")) << "only a file is deleted";
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex("").value(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc").value(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vantorin::update
