#include "deps/gh_script.hpp"

#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(GhInstallScript, InsertsTheDestinationQuotedIntoEachPlace) {
  const std::string script = gh_install_script("C:\\Users\\O'Neil\\AppData\\Local\\Programs\\gh");
  EXPECT_EQ(count(script, "'C:\\Users\\O''Neil\\AppData\\Local\\Programs\\gh'"), 3u);
  EXPECT_EQ(count(script, "gh instalado em C:\\Users\\O''Neil\\AppData\\Local\\Programs\\gh')"), 1u);
  EXPECT_EQ(count(script, "O'Neil"), 0u);
  EXPECT_TRUE(script.starts_with(
      "$ProgressPreference='SilentlyContinue'; $asset = (Invoke-RestMethod "
      "'https://api.github.com/repos/cli/cli/releases/latest').assets | Where-Object { $_.name "
      "-match 'windows_amd64\\.zip$' } | Select-Object -First 1; if (-not $asset) { throw 'asset "
      "windows_amd64.zip nao encontrado' }; "));
  EXPECT_NE(script.find("; New-Item -ItemType Directory -Force 'C:\\Users\\O''Neil\\AppData\\Local\\Programs\\gh' "
                        "| Out-Null; if ((Split-Path -Leaf $binDir) -ieq 'bin') { $root = Split-Path "
                        "-Parent $binDir; Copy-Item (Join-Path $root '*') "),
            std::string::npos);
  EXPECT_TRUE(script.ends_with(
      "; Remove-Item $zip -Force -ErrorAction SilentlyContinue; Remove-Item -Recurse -Force $tmp "
      "-ErrorAction SilentlyContinue; Write-Output ('gh instalado em "
      "C:\\Users\\O''Neil\\AppData\\Local\\Programs\\gh')"));
  // A destination holding "{}" is inserted as it is, not filled in again.
  EXPECT_EQ(count(gh_install_script("C:\\{}"), "C:\\{}"), 4u);
}

}  // namespace
}  // namespace vantorin::deps
