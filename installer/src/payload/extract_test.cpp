#include "payload/extract.hpp"

#include "payload/embedded.hpp"
#include "payload/header.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "platform/files.hpp"
#include "testing/host_links.hpp"
#include "testing/local_http_server.hpp"
#include "testing/payload_builder.hpp"
#include "testing/payload_running_app.hpp"
#include "testing/sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>


namespace vantorin::payload {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::as_bytes;
using testing::concat;
using testing::container_header;
using testing::crc32_of;
using testing::read_file;
using testing::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string integrity_error = "integridade do payload falhou (crc32) — download/binário corrompido";

std::string text_of(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<double> progress_sent(const shell::AppHandle& app) {
  std::vector<double> pcts;
  for (const auto& e : shell::memory::events(app)) {
    EXPECT_EQ(e.name, "setup://progress");
    const auto payload = nlohmann::json::parse(e.payload);
    EXPECT_EQ(payload["step"], "payload");
    EXPECT_TRUE(payload["msg"].is_null());
    pcts.push_back(payload["pct"].get<double>());
  }
  return pcts;
}

struct Extraction {
  testing::TempDir dir;
  fs::path folder = dir.path / "Programs" / "Vantorin";
  shell::AppHandle app = shell::memory::make_app();
  std::int64_t last_pct = -1;

  Result<fs::path> run(std::span<const std::uint8_t> container) {
    return extract_payload_from(container, folder, last_pct, app);
  }
  bool has(std::string_view name) const { return fs::exists(folder / name); }
  std::string content(std::string_view name) const { return read_file(folder / name); }
};

TEST(ExtractPayload, WritesTheAppIntoNewFoldersWithWholePercentages) {
  const Bytes app = testing::executable_like(600 * 1024);
  Extraction x;
  const auto result = x.run(testing::build_container("1.4.0", app));
  ASSERT_TRUE(result) << result.error().chain();
  EXPECT_EQ(*result, x.folder / "vantorin.exe");
  EXPECT_EQ(x.content("vantorin.exe"), text_of(app));
  EXPECT_FALSE(x.has("vantorin.exe.new"));
  EXPECT_FALSE(x.has("vantorin.exe.old"));
  // 600 KiB through a 256 KiB buffer: three chunks.
  EXPECT_THAT(progress_sent(x.app), ElementsAre(42.0, 85.0, 100.0));
  EXPECT_EQ(shell::memory::events(x.app).front().payload, R"({"msg":null,"pct":42.0,"step":"payload"})");
  EXPECT_EQ(x.last_pct, 100);
}

TEST(ExtractPayload, ReplacesThePreviousExecutableAndLeftovers) {
  const Bytes app = testing::executable_like(100 * 1024, 7);
  // Two frames back to back decompress to the whole executable.
  const auto half = std::span(app).first(40 * 1024);
  const auto rest = std::span(app).subspan(40 * 1024);
  const auto container = concat({container_header("2.0.0", app.size(), crc32_of(app)),
                                 testing::zstd_frame(half), testing::zstd_frame(rest)});
  Extraction x;
  write_file(x.folder / "vantorin.exe", "previous");
  write_file(x.folder / "vantorin.exe.old", "older");
  write_file(x.folder / "vantorin.exe.new", std::string(300 * 1024, 'n'));  // an earlier failed run
  x.last_pct = 100;  // the same whole percentage as the last one sent: nothing new goes out

  const auto result = x.run(container);
  ASSERT_TRUE(result) << result.error().chain();
  EXPECT_EQ(x.content("vantorin.exe"), text_of(app));
  EXPECT_FALSE(x.has("vantorin.exe.new"));
  EXPECT_FALSE(x.has("vantorin.exe.old"));
  EXPECT_TRUE(progress_sent(x.app).empty());
#ifndef _WIN32
  // The reused "vantorin.exe.new" (written without execute bits) starts like a fresh one.
  EXPECT_NE(fs::status(x.folder / "vantorin.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
#endif
}

struct FailingContainer {
  const char* name;
  Bytes container;
  std::string error;        // the whole chain, or its beginning when `prefix_only`
  bool prefix_only;
};

std::vector<FailingContainer> failing_containers() {
  const Bytes app = testing::executable_like(300 * 1024, 11);
  const auto size = app.size();
  const auto crc = crc32_of(app);
  const Bytes frame = testing::zstd_frame(app);
  Bytes corrupted = frame;
  corrupted[corrupted.size() / 2] ^= 0x5A;
  const auto truncated = std::span(frame).first(frame.size() / 2);
  const auto decoding = std::string("descomprimindo payload: ");
  return {
      {"corrupted body", concat({container_header("1", size, crc), corrupted}), decoding, true},
      {"truncated body", concat({container_header("1", size, crc), truncated}),
       decoding + "incomplete frame", false},
      {"empty body", container_header("1", size, crc), decoding + "incomplete frame", false},
      {"bytes after the last frame", concat({container_header("1", size, crc), frame, as_bytes("junkjunk")}),
       decoding, true},
      // The decoder keeps the library's default window limit (2^27).
      {"window above the default limit",
       concat({container_header("1", size, crc), testing::zstd_frame_with_window(app, 28)}), decoding, true},
      {"wrong size", concat({container_header("1", size + 1, crc), frame}), integrity_error, false},
      {"wrong crc", concat({container_header("1", size, crc ^ 1), frame}), integrity_error, false},
      {"more than the size", concat({container_header("1", size / 2, crc), frame}), integrity_error, false},
      {"bad header", container_header("1", size, crc, 0, 3), "payload de formato desconhecido (v3)", false},
      {"placeholder", container_header("", 0, 0, 0x01),
       "este setup foi compilado sem o app embutido — gere-o com scripts/build-installer.ps1", false},
  };
}

TEST(ExtractPayload, AFailureLeavesThePreviousExecutableInPlace) {
  for (const auto& c : failing_containers()) {
    SCOPED_TRACE(c.name);
    Extraction x;
    write_file(x.folder / "vantorin.exe", "previous");
    const auto result = x.run(c.container);
    ASSERT_FALSE(result);
    if (c.prefix_only) {
      EXPECT_THAT(result.error().chain(), StartsWith(c.error));
      EXPECT_GT(result.error().chain().size(), c.error.size()) << result.error().chain();
    } else {
      EXPECT_EQ(result.error().chain(), c.error);
    }
    EXPECT_EQ(x.content("vantorin.exe"), "previous");
    EXPECT_FALSE(x.has("vantorin.exe.new")) << "a partly written file stayed";
    EXPECT_FALSE(x.has("vantorin.exe.old"));
  }
}

TEST(ExtractPayload, ProgressAroundTheDeclaredSize) {
  const Bytes app = testing::executable_like(600 * 1024, 5);
  const auto frame = testing::zstd_frame(app);
  {
    // Nothing is written past the declared size, so no percentage goes above 100.
    SCOPED_TRACE("size 0: no event, then the integrity error");
    Extraction x;
    const auto result = x.run(concat({container_header("1", 0, crc32_of(app)), frame}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().chain(), integrity_error);
    EXPECT_THAT(progress_sent(x.app), ElementsAre());
  }
  {
    SCOPED_TRACE("half the size: the chunk that would pass it is not written");
    Extraction x;
    const auto result = x.run(concat({container_header("1", app.size() / 2, crc32_of(app)), frame}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().chain(), integrity_error);
    EXPECT_THAT(progress_sent(x.app), ElementsAre(85.0));
  }
}

TEST(ExtractPayload, ABuildWithoutTheAppCreatesNoFolder) {
  Extraction x;
  ASSERT_FALSE(x.run(container_header("", 0, 0, 0x01)));
  EXPECT_FALSE(fs::exists(x.folder));
  EXPECT_FALSE(fs::exists(x.folder.parent_path()));
}

TEST(ExtractPayload, AFolderThatIsAFile) {
  Extraction x;
  write_file(x.folder, "not a folder");
  const auto result = x.run(testing::build_container("1", as_bytes("app")));
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error().chain(), StartsWith("criando " + path_to_text(x.folder) + ": "));
  EXPECT_THAT(result.error().chain(), HasSubstr("(os error "));
}

// A link or a second name of a user's file, planted at one of the names the extraction writes or
// moves: it is replaced or deleted as itself, never written through, and the user's file keeps
// every byte, its place and its one name. Under Wine, which can neither delete nor rename a Unix
// symlink as itself, one at the new file's name or at vantorin.exe stops the extraction.
TEST(ExtractPayload, NeverWritesThroughALinkAtItsNames) {
  struct Case {
    const char* at;
    bool hard;
  };
  const Bytes app = testing::executable_like(64 * 1024, 4);
  for (const Case c : {Case{"vantorin.exe.new", false}, Case{"vantorin.exe.new", true},
                       Case{"vantorin.exe.old", false}, Case{"vantorin.exe.old", true},
                       Case{"vantorin.exe", false}, Case{"vantorin.exe", true}}) {
    SCOPED_TRACE(std::string(c.at) + (c.hard ? " as a hard link" : " as a symbolic link"));
    Extraction x;
    const fs::path user_file = write_file(x.dir.path / "Documentos" / "tese.docx", "precious");
    const fs::path planted = x.folder / c.at;
    if (planted.filename() != "vantorin.exe") write_file(x.folder / "vantorin.exe", "previous");
    fs::create_directories(x.folder);
    const testing::PlantedLink link(planted, user_file, c.hard);
    ASSERT_TRUE(link.made);

    const auto result = x.run(testing::build_container("2.0.0", app));
    EXPECT_EQ(read_file(user_file), "precious");
    EXPECT_EQ(testing::host_hard_link_count(user_file), 1u);
    if (!c.hard && testing::running_under_wine() && !std::string_view(c.at).ends_with(".old")) {
      ASSERT_FALSE(result) << "an extraction went through a link Wine cannot delete";
      EXPECT_THAT(result.error().chain(), HasSubstr(path_to_text(planted.filename()) + " é um link"));
      // The link stays where it was; no new file of the extraction does.
      EXPECT_EQ(testing::is_host_link(x.folder / "vantorin.exe.new"), planted.filename() == "vantorin.exe.new");
      EXPECT_TRUE(planted.filename() == "vantorin.exe.new" || !x.has("vantorin.exe.new"));
      continue;
    }
    ASSERT_TRUE(result) << result.error().chain();
    EXPECT_EQ(x.content("vantorin.exe"), text_of(app));
    EXPECT_FALSE(testing::is_host_link(x.folder / "vantorin.exe"));
    EXPECT_EQ(testing::host_hard_link_count(x.folder / "vantorin.exe"), 1u);
    EXPECT_FALSE(x.has("vantorin.exe.new"));
  }
}

// The folder is renamed and a link to the user's documents put in its place after the extraction
// opened it: every file still goes into the folder that was opened, none through the link.
TEST(ExtractPayload, WritesIntoTheFolderItOpenedWhateverTakesItsName) {
  const Bytes app = testing::executable_like(32 * 1024, 6);
  Extraction x;
  const fs::path documents = write_file(x.dir.path / "Documentos" / "tese.docx", "precious").parent_path();
  auto opened = open_created_folder(x.folder);
  ASSERT_TRUE(opened) << opened.error().chain();
  const fs::path moved = x.dir.path / "Movida";
  fs::rename(x.folder, moved);
  const testing::HostLink link(x.folder, documents);
  ASSERT_TRUE(link.made);

  const auto result = extract_payload_into(testing::build_container("2.0.0", app), *opened, x.folder, x.last_pct, x.app);
  EXPECT_EQ(read_file(documents / "tese.docx"), "precious");
  EXPECT_EQ(std::distance(fs::directory_iterator(documents), fs::directory_iterator()), 1);
  // Wine names an entry of a renamed folder by the folder's old name, which now leads through the
  // link: it cannot tell the entry is itself and refuses the swap.
  if (testing::running_under_wine() && !result) {
    EXPECT_THAT(result.error().chain(), HasSubstr("é um link"));
    return;
  }
  ASSERT_TRUE(result) << result.error().chain();
  EXPECT_EQ(read_file(moved / "vantorin.exe"), text_of(app));
}

// A previous executable that can be neither renamed nor deleted (a folder in its place, with a
// non-empty "vantorin.exe.old" folder beside it) stops the swap; the new file goes with it.
TEST(ExtractPayload, APreviousExecutableThatCannotBeReplaced) {
  const Bytes app = testing::executable_like(10 * 1024, 3);
  Extraction x;
  write_file(x.folder / "vantorin.exe" / "inside", "x");
  write_file(x.folder / "vantorin.exe.old" / "inside", "x");
  const auto result = x.run(testing::build_container("1", app));
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error().chain(),
              StartsWith("substituindo " + path_to_text(x.folder / "vantorin.exe") + " ("));
  EXPECT_FALSE(x.has("vantorin.exe.new"));
  EXPECT_TRUE(fs::exists(x.folder / "vantorin.exe" / "inside"));
}

// The platform lets a running executable's file take a new name, so the swap succeeds. Windows
// refuses to delete the running image: it stays as "vantorin.exe.old" until a later extraction.
TEST(ExtractPayload, ReplacesARunningExecutable) {
  const std::string standin = read_file(VANTORIN_TEST_STANDIN_APP);
  ASSERT_FALSE(standin.empty());
  Extraction x;
  write_file(x.folder / "vantorin.exe", standin);
  fs::permissions(x.folder / "vantorin.exe", fs::perms::owner_all, fs::perm_options::add);
  testing::RunningApp running;
  testing::start_waiting_app(running, x.folder / "vantorin.exe");

  const Bytes first = testing::executable_like(50 * 1024, 1);
  const auto result = x.run(testing::build_container("1", first));
  ASSERT_TRUE(result) << result.error().chain();
  EXPECT_EQ(x.content("vantorin.exe"), text_of(first));
#ifdef _WIN32
  EXPECT_EQ(x.content("vantorin.exe.old"), standin);
#else
  EXPECT_FALSE(x.has("vantorin.exe.old"));
#endif

  // Once more while the old image still runs: the new one takes its place all the same.
  const Bytes second = testing::executable_like(50 * 1024, 2);
  const auto again = x.run(testing::build_container("1", second));
  ASSERT_TRUE(again) << again.error().chain();
  EXPECT_EQ(x.content("vantorin.exe"), text_of(second));
  EXPECT_FALSE(x.has("vantorin.exe.new"));
}

// The task extracts the program's own container on the blocking pool, starting at -1.
TEST(ExtractPayloadTask, ExtractsTheEmbeddedContainer) {
  testing::TempDir dir;
  const auto folder = dir.path / "Vantorin";
  const auto app = shell::memory::make_app();
  auto opened = open_created_folder(folder);
  ASSERT_TRUE(opened) << opened.error().chain();
  const auto result = runtime::block_on(
      extract_payload_task(app, std::make_shared<const platform::OpenFolder>(std::move(*opened)), folder));
  // Whichever container the build embedded: a real app, the placeholder, or a malformed file.
  const auto header = parse_payload_header(embedded_payload());
  if (!header) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().chain(), header.error().chain());
    EXPECT_TRUE(fs::is_empty(folder));
  } else if (header->empty) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().chain(),
              "este setup foi compilado sem o app embutido — gere-o com scripts/build-installer.ps1");
    EXPECT_TRUE(fs::is_empty(folder));
  } else {
    ASSERT_TRUE(result) << result.error().chain();
    EXPECT_EQ(fs::file_size(*result), header->size);
    EXPECT_FALSE(progress_sent(app).empty());
  }
}

}  // namespace
}  // namespace vantorin::payload
