// Faults during an extraction: folders in the way (the error names the operation, nothing that
// stood there is lost, and no executable is reported installed), a process killed part of the way
// (the previous executable stays whole and the next extraction completes), a body that
// decompresses far past its declared size, and a new file's name that cannot be cleared.

#include "payload/extract.hpp"

#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/payload_builder.hpp"
#include "testing/rename_blocker.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace vantorin::payload {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(ExtractPayloadFaults, SomethingInTheWay) {
  struct Case {
    const char* name;
    fs::path file;             // relative to the temporary folder: a file written before
    fs::path install_dir;      // relative to the temporary folder
    fs::path failing;          // the path the error names ("criando <path>: …")
    std::string because;       // a part of the error's cause
  };
  const fs::path dir = fs::path("Programs") / "Vantorin";
  const Case cases[] = {
      {"a parent of the folder is a file", "Programs", dir, dir, "(os error "},
      {"vantorin.exe.new is a folder", dir / "vantorin.exe.new" / "inside", dir, dir / "vantorin.exe.new",
       "é uma pasta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir temp;
    testing::write_file(temp.path / c.file, "in the way");
    const bool had_previous = fs::is_directory(temp.path / c.install_dir);
    if (had_previous) testing::write_file(temp.path / c.install_dir / "vantorin.exe", "previous");

    std::int64_t last_pct = -1;
    const auto app = shell::memory::make_app();
    const auto result = extract_payload_from(testing::build_container("1.0.0", testing::as_bytes("app")),
                                             temp.path / c.install_dir, last_pct, app);
    ASSERT_FALSE(result) << "installed " << path_to_text(*result);
    EXPECT_THAT(result.error().chain(),
                StartsWith("criando " + path_to_text(temp.path / c.failing) + ": "));
    EXPECT_THAT(result.error().chain(), HasSubstr(c.because));
    EXPECT_EQ(testing::read_file(temp.path / c.file), "in the way");
    if (had_previous) {
      EXPECT_EQ(testing::read_file(temp.path / c.install_dir / "vantorin.exe"), "previous");
    }
    EXPECT_TRUE(shell::memory::events(app).empty()) << "progress sent for nothing written";
  }
}

TEST(ExtractPayloadFaults, KilledPartOfTheWayKeepsThePreviousExecutable) {
  testing::TempDir temp;
  const fs::path dir = temp.path / "Vantorin";
  testing::write_file(dir / "vantorin.exe", "previous");
  const auto app_bytes = testing::executable_like(8 << 20);
  const auto container = testing::build_container("2.0.0", app_bytes);
  const fs::path container_file = temp.path / "payload.vtpk";
  testing::write_file(container_file, std::string_view(reinterpret_cast<const char*>(container.data()),
                                                       container.size()));
  const fs::path marker = temp.path / "stopped";
  {
    testing::TestChild child(VANTORIN_EXTRACT_CHILD,
                             {path_to_text(container_file), path_to_text(dir), "40", path_to_text(marker)});
    ASSERT_TRUE(testing::poll_until([&] { return fs::exists(marker) || child.wait(std::chrono::milliseconds(0)); },
                                    std::chrono::seconds(60)));
    ASSERT_TRUE(fs::exists(marker)) << "the child ended with " << child.wait(std::chrono::milliseconds(0)).value_or(-1);
    testing::kill_process(child.pid);
    ASSERT_TRUE(child.wait(std::chrono::seconds(10)));
  }
  EXPECT_EQ(testing::read_file(dir / "vantorin.exe"), "previous");
  const auto partial = fs::file_size(dir / "vantorin.exe.new");
  EXPECT_GE(partial, app_bytes.size() * 2 / 5);
  EXPECT_LT(partial, app_bytes.size());

  std::int64_t last_pct = -1;
  const auto app = shell::memory::make_app();
  const auto again = extract_payload_from(container, dir, last_pct, app);
  ASSERT_TRUE(again) << again.error().chain();
  const auto installed = testing::read_file(dir / "vantorin.exe");
  EXPECT_TRUE(std::ranges::equal(testing::as_bytes(installed), app_bytes));
  EXPECT_FALSE(fs::exists(dir / "vantorin.exe.new"));
  EXPECT_FALSE(fs::exists(dir / "vantorin.exe.old"));
}

// One frame of `size` zero bytes, streamed through the compressor a mebibyte at a time.
testing::Bytes zeros_frame(std::size_t size) {
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  const testing::Bytes zeros(1 << 20, 0);
  testing::Bytes out(ZSTD_compressBound(size));
  ZSTD_outBuffer o{out.data(), out.size(), 0};
  for (std::size_t left = size; left > 0;) {
    const std::size_t n = std::min(left, zeros.size());
    ZSTD_inBuffer in{zeros.data(), n, 0};
    while (in.pos < in.size) ZSTD_compressStream2(cctx, &o, &in, ZSTD_e_continue);
    left -= n;
  }
  ZSTD_inBuffer none{nullptr, 0, 0};
  while (ZSTD_compressStream2(cctx, &o, &none, ZSTD_e_end) != 0) {
  }
  ZSTD_freeCCtx(cctx);
  out.resize(o.pos);
  return out;
}

// A body of 4 GiB of zeros behind a header that declares 1 MiB (whose CRC-32 even matches the
// first mebibyte): the extraction stops at the declared size, so the disk sees at most that much
// and the page at most one event per whole percentage up to 100.
TEST(ExtractPayloadFaults, ABodyFarLargerThanItsSizeStopsAtTheSize) {
  testing::TempDir temp;
  const fs::path dir = temp.path / "Vantorin";
  testing::write_file(dir / "vantorin.exe", "previous");
  constexpr std::size_t declared = 1 << 20;
  const testing::Bytes frame = zeros_frame(64 << 20);
  testing::Bytes container =
      testing::container_header("6.6.6", declared, testing::crc32_of(testing::Bytes(declared, 0)));
  for (int i = 0; i < 64; ++i) container.insert(container.end(), frame.begin(), frame.end());

  std::int64_t last_pct = -1;
  const auto app = shell::memory::make_app();
  const auto result = extract_payload_from(container, dir, last_pct, app);
  ASSERT_FALSE(result) << "installed " << path_to_text(*result);
  EXPECT_EQ(result.error().chain(), "integridade do payload falhou (crc32) — download/binário corrompido");
  EXPECT_LE(last_pct, 100);
  EXPECT_LE(shell::memory::events(app).size(), 101u);
  EXPECT_EQ(testing::read_file(dir / "vantorin.exe"), "previous");
  EXPECT_FALSE(fs::exists(dir / "vantorin.exe.new"));
  EXPECT_FALSE(fs::exists(dir / "vantorin.exe.old"));
}

// The name "vantorin.exe.new" is held by something that cannot be deleted (natively a file mounted
// over it, on Windows a handle that does not share deletion): the new file cannot be created new,
// so the extraction stops before writing anything, and the previous executable is untouched.
TEST(ExtractPayloadFaults, ANewFileNameThatCannotBeClearedStopsBeforeAnythingIsWritten) {
  for (const char* previous : {"previous", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(previous ? "a previous executable" : "a first installation");
    testing::TempDir temp;
    const fs::path dir = temp.path / "Vantorin";
    if (previous) testing::write_file(dir / "vantorin.exe", previous);
    const testing::RenameBlocker blocker(dir / "vantorin.exe.new", temp.path / "mounted");
    if (!blocker.blocking()) GTEST_SKIP() << blocker.why_not;

    std::int64_t last_pct = -1;
    const auto result = extract_payload_from(testing::build_container("1.0.0", testing::as_bytes("app")),
                                             dir, last_pct, shell::memory::make_app());
    ASSERT_FALSE(result) << "installed " << path_to_text(*result);
    EXPECT_THAT(result.error().chain(), StartsWith("criando " + path_to_text(dir / "vantorin.exe.new") + ": "));
    EXPECT_THAT(result.error().chain(), HasSubstr("(os error "));
    EXPECT_EQ(testing::read_file(dir / "vantorin.exe.new"), "");
    if (previous) {
      EXPECT_EQ(testing::read_file(dir / "vantorin.exe"), previous);
    } else {
      EXPECT_FALSE(fs::exists(dir / "vantorin.exe"));
    }
    EXPECT_FALSE(fs::exists(dir / "vantorin.exe.old"));
  }
}

}  // namespace
}  // namespace vantorin::payload
