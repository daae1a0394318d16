// Installation folders in the way of an extraction: the error names the operation, nothing that
// stood there is lost, and no executable is reported installed.

#include "payload/extract.hpp"

#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/payload_builder.hpp"
#include "testing/sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  };
  const fs::path dir = fs::path("Programs") / "Vantorin";
  const Case cases[] = {
      {"a parent of the folder is a file", "Programs", dir, dir},
      {"vantorin.exe.new is a folder", dir / "vantorin.exe.new" / "inside", dir, dir / "vantorin.exe.new"},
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
    EXPECT_THAT(result.error().chain(), HasSubstr("(os error "));
    EXPECT_EQ(testing::read_file(temp.path / c.file), "in the way");
    if (had_previous) {
      EXPECT_EQ(testing::read_file(temp.path / c.install_dir / "vantorin.exe"), "previous");
    }
    EXPECT_TRUE(shell::memory::events(app).empty()) << "progress sent for nothing written";
  }
}

}  // namespace
}  // namespace vantorin::payload
