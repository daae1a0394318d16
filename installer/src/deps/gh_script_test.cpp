/*
 * Checks that the gh install script inserts a destination holding quotes or "{}" into each of its
 * places, escaped so that it stays inside its PowerShell strings.
 */
#include "deps/gh_script.hpp"

#include "testing/powershell_literals.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantorin::deps {
namespace {

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  // The search goes on one byte after each match, so overlapping matches are counted too.
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(GhInstallScript, InsertsTheDestinationQuotedIntoEachPlace) {
  const std::string script = gh_install_script("C:\\Users\\O'Neil\\AppData\\Local\\Programs\\gh");
  // Three places hold the destination as a whole quoted string; the fourth holds it inside the
  // message text, checked on the next line.
  EXPECT_EQ(count(script, "'C:\\Users\\O''Neil\\AppData\\Local\\Programs\\gh'"), 3u);
  EXPECT_EQ(count(script, "gh instalado em C:\\Users\\O''Neil\\AppData\\Local\\Programs\\gh')"), 1u);
  // The bare quote never appears: every copy of it is doubled.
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

// With any of the five single quotes in the destination, the script's strings are the same ones as
// with a plain destination, the destination whole inside each of its four.
TEST(GhInstallScript, ADestinationWithAnyQuoteStaysInsideItsStrings) {
  const std::string plain = "C:\\Users\\DAngelo\\AppData\\Local\\Programs\\gh";
  const auto plain_literals = testing::powershell_literals(gh_install_script(plain));
  // The plain destination equals exactly three literals; in the fourth it follows the message
  // text.
  ASSERT_EQ(std::ranges::count(plain_literals, plain), 3);
  for (const auto& quote : testing::powershell_single_quotes()) {
    SCOPED_TRACE(quote);
    const std::string destination = "C:\\Users\\D" + quote + "Angelo\\AppData\\Local\\Programs\\gh";
    std::vector<std::string> expected;
    for (const auto& literal : plain_literals) {
      std::string e = literal;
      // Each literal holds the destination at most once, so replacing the first match builds the
      // literal expected for the quoted destination.
      if (const auto at = e.find(plain); at != std::string::npos) e.replace(at, plain.size(), destination);
      expected.push_back(e);
    }
    EXPECT_EQ(testing::powershell_literals(gh_install_script(destination)), expected);
  }
}

}  // namespace
}  // namespace vantorin::deps
