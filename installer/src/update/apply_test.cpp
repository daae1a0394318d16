#include "update/apply.hpp"

#include "platform/digest.hpp"
#include "support/text.hpp"
#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "testing/host_links.hpp"
#include "testing/peak_memory.hpp"
#include "testing/small_volume.hpp"
#include "update/curl.hpp"
#include "update/download_url.hpp"
#include "update/testdata/update_test_support.hpp"

#include <algorithm>

namespace vantorin::update {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using platform::sha256_hex;

// What the page is told: nothing on success, else the error's whole chain.
std::string failure_of(const Result<void>& applied) { return applied ? "" : applied.error().chain(); }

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

// The download's own folder in `temp`: the one entry named after it, or an empty path.
fs::path download_folder(const fs::path& temp) {
  fs::path found;
  for (const auto& entry : fs::directory_iterator(temp)) {
    if (path_to_text(entry.path().filename()).starts_with(download_folder_prefix)) {
      EXPECT_TRUE(found.empty()) << "two download folders";
      found = entry.path();
    }
  }
  return found;
}

// What the temporary folder holds, by name.
std::vector<std::string> temp_entries(const fs::path& temp) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp)) names.push_back(path_to_text(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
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
  // The local server is http on the loopback address, as in a test build.
  ApplyPlace place() const { return {target, temp.path, server.base_url}; }
  // The download of version 1.2.3 in its own folder, when that folder is there.
  fs::path download() const { return download_folder(temp.path) / "Vantorin-Setup-1.2.3.exe"; }
};

TEST(SelfUpdateApply, SwapsTheTargetAndStartsIt) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  // An upper-case digest is accepted; a leftover old file is replaced.
  write_file(old_file_for(f.target), "older leftover");
  ASSERT_EQ(failure_of(apply_self_update_in(f.place(), "1.2.3", f.url, upper(f.digest))), "");

  EXPECT_EQ(read_file(f.target), f.program);
  EXPECT_EQ(read_file(old_file_for(f.target)), "old program");
  EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{}) << "the download was moved into place";
  ASSERT_TRUE(test::wait_for_file(f.install.path / "ran.txt"));
  EXPECT_TRUE(fs::equivalent(text_to_path(read_file(f.install.path / "ran.txt")), f.target));
}

TEST(SelfUpdateApply, TargetThatCannotBeRenamedStartsTheDownload) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  // A folder with content where the old file would go: it can be neither deleted nor replaced.
  write_file(old_file_for(f.target) / "keep", "x");
  ASSERT_EQ(failure_of(apply_self_update_in(f.place(), "1.2.3", f.url, f.digest)), "");

  EXPECT_EQ(read_file(f.target), "old program");
  EXPECT_EQ(read_file(old_file_for(f.target) / "keep"), "x");
  ASSERT_TRUE(test::wait_for_file(f.download().parent_path() / "ran.txt"));
  EXPECT_TRUE(fs::equivalent(text_to_path(read_file(f.download().parent_path() / "ran.txt")), f.download()));
}

TEST(SelfUpdateApply, NoTargetStartsTheDownload) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  ASSERT_EQ(
      failure_of(apply_self_update_in({std::nullopt, f.temp.path, f.server.base_url}, "1/2", f.url, f.digest)),
      "");
  const fs::path folder = download_folder(f.temp.path);
  ASSERT_TRUE(test::wait_for_file(folder / "ran.txt"));
  EXPECT_TRUE(fs::equivalent(text_to_path(read_file(folder / "ran.txt")), folder / "Vantorin-Setup-1_2.exe"));
}

TEST(SelfUpdateApply, DigestMismatchDeletesTheDownload) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  for (const std::string& wrong : {std::string(64, '0'), " " + f.digest, f.digest + " ", std::string(),
                                   f.digest.substr(0, 63)}) {
    EXPECT_EQ(failure_of(apply_self_update_in(f.place(), "1.2.3", f.url, wrong)),
              "sha256 não confere — download corrompido/adulterado")
        << '"' << wrong << '"';
    EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{});
  }
  EXPECT_EQ(read_file(f.target), "old program");
  EXPECT_FALSE(fs::exists(old_file_for(f.target)));
}

TEST(SelfUpdateApply, DownloadFailureGivesCurlsErrorLineAlone) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  // curl retries a 503 twice, with a warning each time, and draws its progress meter.
  for (const auto& [path, line] : {std::pair{"/status/404/x", "curl: (22) The requested URL returned error: 404"},
                                   std::pair{"/status/503/x", "curl: (22) The requested URL returned error: 503"}}) {
    EXPECT_EQ(failure_of(apply_self_update_in(f.place(), "1.2.3", f.server.base_url + path, "")),
              "download falhou: " + std::string(line));
  }
  EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{});
  EXPECT_EQ(read_file(f.target), "old program");
}

TEST(SelfUpdateApply, OnlyHttpsAddressesAreDownloaded) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  // A program that would be started if the address were taken.
  const fs::path local = write_file(f.temp.path / "local" / "setup.exe", f.program);
  std::string file_url = "file://" + path_to_text(local);
  std::replace(file_url.begin(), file_url.end(), '\\', '/');
  const std::string https_base = "https://updates.vantorin.dev";
  const std::string loopback_base = f.server.base_url;
  const struct {
    std::string url, base;
  } refused[] = {
      {file_url, loopback_base},
      {file_url, https_base},
      {"ftp://127.0.0.1/setup.exe", loopback_base},
      {f.url, https_base},  // http, though on the loopback address, in a build with an https server
      {"http://example.invalid/setup.exe", loopback_base},
      {"http://127.0.0.1@example.invalid/setup.exe", loopback_base},
      {"127.0.0.1/setup.exe", loopback_base},  // curl would guess http
      {"--max-time=1", loopback_base},
      {"https://", https_base},
      {"", https_base},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(failure_of(apply_self_update_in({f.target, f.temp.path, c.base}, "1.2.3", c.url, f.digest)),
              refused_download_url_text)
        << c.url << " with " << c.base;
  }
  EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{"local"});
  EXPECT_EQ(read_file(f.target), "old program");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(local.parent_path() / "ran.txt"));
}

TEST(SelfUpdateApply, DownloadAddressRule) {
  const std::string loopback = "http://127.0.0.1:8080";
  const struct {
    const char* url;
    std::string base;
    bool accepted;
  } cases[] = {
      {"https://downloads.vantorin.dev/Setup.exe", "https://updates.vantorin.dev", true},
      {"HTTPS://Downloads.Vantorin.dev/Setup.exe", "", true},
      {"https://user:pw@host:443/x?y#z", "https://updates.vantorin.dev", true},
      {"http://downloads.vantorin.dev/Setup.exe", "https://updates.vantorin.dev", false},
      {"http://127.0.0.1:9/x", "https://updates.vantorin.dev", false},
      {"http://127.0.0.1:9/x", "http://updates.vantorin.dev", false},
      {"http://127.0.0.1:9/x", loopback, true},
      {"http://127.200.3.4/x", "http://LOCALHOST/", true},
      {"http://localhost/x", "http://[::1]:80", true},
      {"http://[::1]/x", loopback, true},
      {"http://127.0.0.1.example.invalid/x", loopback, false},
      {"http://127.0.0.256/x", loopback, false},
      {"http://128.0.0.1/x", loopback, false},
      {"http://user@127.0.0.1:1@example.invalid/x", loopback, false},
      {"file:///C:/Setup.exe", loopback, false},
      {"javascript:alert(1)", loopback, false},
  };
  for (const auto& c : cases) EXPECT_EQ(download_url_accepted(c.url, c.base), c.accepted) << c.url << " with " << c.base;
  EXPECT_EQ(download_protocols("https://updates.vantorin.dev"), "=https");
  EXPECT_EQ(download_protocols(loopback), "=http,https");
}

TEST(SelfUpdateApply, CurlErrorLine) {
  const std::string meter =
      "  % Total    % Received % Xferd  Average Speed   Time    Time     Time  Current\n"
      "                                 Dload  Upload   Total   Spent    Left  Speed\n"
      "\r  0     0    0     0    0     0      0      0 --:--:-- --:--:-- --:--:--     0"
      "\r  0     0    0     0    0     0      0      0 --:--:-- --:--:-- --:--:--     0\n";
  const struct {
    std::string err, line;
  } cases[] = {
      {meter + "curl: (22) The requested URL returned error: 404\n", "curl: (22) The requested URL returned error: 404"},
      {meter + "Warning: Problem : HTTP error. Will retry in 1 seconds. 2 retries left.\n" + meter +
           "curl: (28) Operation timed out after 600000 milliseconds with 0 bytes received\r\n",
       "curl: (28) Operation timed out after 600000 milliseconds with 0 bytes received"},
      {"curl: (6) Could not resolve host: a\ncurl: (6) Could not resolve host: b\n", "curl: (6) Could not resolve host: b"},
      {"  something else \xff\n", "something else \uFFFD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(curl_error_line(c.err), c.line) << c.err;
}

TEST(SelfUpdateApply, LargeDownloadIsHashedInBlocks) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  // Served from a sparse file: neither the file nor the server's copy costs this process memory.
  const fs::path big = write_file(f.server.root.path / "files" / "big.exe", "");
  fs::resize_file(big, 160u << 20);
  const auto before = testing::peak_resident_bytes();
  EXPECT_EQ(failure_of(apply_self_update_in(f.place(), "1.2.3", f.server.base_url + "/files/big.exe",
                                            std::string(64, '0'))),
            "sha256 não confere — download corrompido/adulterado");
  EXPECT_LT(testing::peak_resident_bytes() - before, 48u << 20) << "the download was held in memory";
  EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{});
}

TEST(SelfUpdateApply, ClosingTheSetupEndsItsDownload) {
  test::CurlForTests curl;
  auto server = test::start_server();
  REQUIRE_SERVER(server);
#ifdef _WIN32
  const std::string curl_folder = path_to_text(curl.folder.path);
#else
  const std::string curl_folder;
#endif
  // The end of the event loop after the window closed, and the end after a finish.
  for (const char* end : {"return", "exit"}) {
    TempDir temp;
    testing::TestChild setup(VANTORIN_CLOSING_SETUP,
                             {server.base_url + "/hang/setup.exe", path_to_text(temp.path), end, curl_folder});
    const auto download = test::curl_child_of(setup.pid);
    ASSERT_TRUE(download) << end << ": curl never ran";
    write_file(temp.path / "close", "");
    EXPECT_EQ(setup.wait(std::chrono::seconds(20)), 0) << end;
    EXPECT_TRUE(testing::poll_until([&] { return !testing::process_running(*download); }, std::chrono::seconds(10)))
        << end << ": curl still downloads after the setup program ended";
  }
}

TEST(SelfUpdateApply, NoCurl) {
  test::NoCurl no_curl;
  TempDir temp;
  const std::string failure = failure_of(
      apply_self_update_in({std::nullopt, temp.path, "http://127.0.0.1:1"}, "1.2.3", "http://127.0.0.1:1/x", ""));
  EXPECT_TRUE(failure.starts_with("não consegui iniciar o download (")) << failure;
  EXPECT_TRUE(failure.ends_with("(os error 2))")) << failure;
}

TEST(SelfUpdateApply, UnstartableProgram) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  const std::string not_a_program = "this is not a program";
  const auto url = f.server.serve("/files/junk.exe", not_a_program);
  const std::string failure = failure_of(apply_self_update_in(
      {std::nullopt, f.temp.path, f.server.base_url}, "9", url, sha256_hex(not_a_program).value()));
  EXPECT_TRUE(failure.starts_with("não consegui abrir o instalador novo: ")) << failure;
  EXPECT_TRUE(failure.ends_with(")")) << failure;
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

// The setup program on a volume with no room for the new one, which arrives from the temporary
// folder on another volume: the copy runs out of space, the setup program there stays byte for
// byte, no part of the copy stays beside it, and the new program starts whole from the download.
TEST(SelfUpdateApply, ACopyThatRunsOutOfSpaceLeavesTheOldProgramWhole) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  testing::SmallVolume volume;
  if (volume.folder.empty()) GTEST_SKIP() << volume.why_not;
  ASSERT_GT(volume.capacity, 0u);
  // A program is still one with bytes after its end.
  const std::string program = f.program + std::string(volume.capacity + (1 << 20), '\0');
  const std::string url = f.server.serve("/files/big-setup.exe", program);
  const std::string old_program = std::string(256 * 1024, 'o');
  const fs::path target = write_file(volume.folder / "Vantorin Setup.exe", old_program);
  const fs::path probe = write_file(f.temp.path / "probe", "x");
  ASSERT_FALSE(platform::rename_file(probe, volume.folder / "probe", platform::IfExists::fail))
      << "the temporary folder and the small volume share a volume";

  ASSERT_EQ(failure_of(apply_self_update_in({target, f.temp.path, f.server.base_url}, "1.2.3", url,
                                            sha256_hex(program).value())),
            "");
  EXPECT_EQ(read_file(target), old_program);
  EXPECT_FALSE(fs::exists(volume.folder / "Vantorin Setup.exe.new")) << "a partial copy stayed";
  EXPECT_FALSE(fs::exists(old_file_for(target)));
  ASSERT_TRUE(test::wait_for_file(f.download().parent_path() / "ran.txt"));
  EXPECT_TRUE(fs::equivalent(text_to_path(read_file(f.download().parent_path() / "ran.txt")), f.download()));
  EXPECT_FALSE(fs::exists(volume.folder / "ran.txt")) << "the program in the full volume was started";
}

// A server that sends part of the program and then nothing, and one that sends a byte every half
// second: the download ends once it has been slower than the least speed for the stall time (1 s
// here, 30 s in the program), is not tried again, reports curl's line and leaves nothing. (curl
// averages the speed over its last 5 seconds, so it notices a few seconds late.)
TEST(SelfUpdateApply, AStalledOrTricklingDownloadEnds) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  ApplyPlace place = f.place();
  place.stall_seconds = 1;
  for (const char* path : {"/stall/1000/setup.exe", "/trickle/setup.exe"}) {
    const auto before = testing::peak_resident_bytes();
    const auto start = std::chrono::steady_clock::now();
    const std::string failure = failure_of(apply_self_update_in(place, "1.2.3", f.server.base_url + path, f.digest));
    EXPECT_TRUE(failure.starts_with("download falhou: curl: (28) ")) << path << ": " << failure;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << path;
    EXPECT_LT(testing::peak_resident_bytes() - before, 16u << 20) << path;
    EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{}) << path;
  }
  EXPECT_EQ(read_file(f.target), "old program");
}

// Whether curl still runs as a child of this process.
bool curl_runs_here() {
  for (const auto& p : platform::process_snapshot().value_or(std::vector<platform::ProcessEntry>{})) {
    if (p.parent == platform::current_process_id() && p.image_name.starts_with("curl")) return true;
  }
  return false;
}

// A body with no end, and one announced larger than the limit: the download stops at the size
// limit (4 MiB here), curl is ended, and nothing of the download stays in the temporary folder.
TEST(SelfUpdateApply, ADownloadLargerThanTheLimitEndsAndLeavesNothing) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  ApplyPlace place = f.place();
  place.size_limit = 4u << 20;
  const fs::path announced = write_file(f.server.root.path / "files" / "huge.exe", "");
  fs::resize_file(announced, 64u << 20);
  const struct {
    std::string path, failure;
  } cases[] = {
      {"/endless/setup.exe", "download falhou: maior que 4 MiB"},
      {"/files/huge.exe", "download falhou: curl: (63) Maximum file size exceeded"},
  };
  for (const auto& c : cases) {
    const auto before = testing::peak_resident_bytes();
    EXPECT_EQ(failure_of(apply_self_update_in(place, "1.2.3", f.server.base_url + c.path, f.digest)), c.failure);
    EXPECT_LT(testing::peak_resident_bytes() - before, 16u << 20) << c.path;
    EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{}) << c.path;
    EXPECT_TRUE(testing::poll_until([] { return !curl_runs_here(); }, std::chrono::seconds(10)))
        << c.path << ": curl still runs";
  }
  EXPECT_EQ(read_file(f.target), "old program");
  EXPECT_FALSE(fs::exists(old_file_for(f.target)));
}

// A link planted in the temporary folder at the download's name, pointing at a user's file: the
// download never goes through it, the user's file and the link stay as they were, and the setup
// program that takes the target's place is the download itself, not a link.
TEST(SelfUpdateApply, ALinkAtTheDownloadNameIsNeverWrittenThrough) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  TempDir documents{"vantorin-documents"};
  const fs::path notes = write_file(documents.path / "notes.txt", "the user's notes");
  testing::HostLink planted(f.temp.path / "Vantorin-Setup-1.2.3.exe", notes);
  ASSERT_TRUE(planted.made) << "no link could be made";
  ASSERT_TRUE(testing::is_host_link(planted.path));

  ASSERT_EQ(failure_of(apply_self_update_in(f.place(), "1.2.3", f.url, f.digest)), "");
  EXPECT_EQ(read_file(notes), "the user's notes");
  EXPECT_TRUE(testing::is_host_link(planted.path));
  EXPECT_EQ(temp_entries(f.temp.path), std::vector<std::string>{"Vantorin-Setup-1.2.3.exe"});
  EXPECT_FALSE(testing::is_host_link(f.target));
  EXPECT_EQ(platform::file_kind(f.target), platform::FileKind::other);
  EXPECT_EQ(read_file(f.target), f.program);
  ASSERT_TRUE(test::wait_for_file(f.install.path / "ran.txt"));
}

// A test build downloads over http from the loopback address; a redirect never leads to http,
// wherever it points.
TEST(SelfUpdateApply, ARedirectToPlainHttpIsNotFollowed) {
  SwapFixture f;
  REQUIRE_SERVER(f.server);
  const std::string elsewhere = "http://localhost" + f.url.substr(f.url.rfind(':'));
  std::string encoded;
  for (const char c : elsewhere) encoded += c == ':' ? "%3A" : c == '/' ? "%2F" : std::string(1, c);
  ASSERT_EQ(failure_of(apply_self_update_in({std::nullopt, f.temp.path, f.server.base_url}, "1.2.3", elsewhere,
                                            f.digest)),
            "")
      << "the address the redirect names serves the program";
  ASSERT_TRUE(test::wait_for_file(download_folder(f.temp.path) / "ran.txt"));

  const std::string failure =
      failure_of(apply_self_update_in(f.place(), "1.2.4", f.server.base_url + "/redirect/" + encoded, f.digest));
  EXPECT_TRUE(failure.starts_with("download falhou: curl: (1) ")) << failure;
  EXPECT_EQ(read_file(f.target), "old program");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(f.install.path / "ran.txt"));
}

}  // namespace
}  // namespace vantorin::update
