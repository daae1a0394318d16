#include "deps/powershell.hpp"

#include "support/text.hpp"
#include "testing/powershell_literals.hpp"

#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

namespace fs = std::filesystem;

TEST(PowershellQuoted, DoublesEachOfTheFiveSingleQuotesAndNothingElse) {
  struct Case {
    std::string text, quoted;
  };
  const Case cases[] = {
      {"C:\\Users\\O'Neil", "C:\\Users\\O''Neil"},
      {"C:\\Users\\D\u2018Angelo", "C:\\Users\\D\u2018\u2018Angelo"},
      {"C:\\Users\\D\u2019Angelo", "C:\\Users\\D\u2019\u2019Angelo"},
      {"C:\\Users\\D\u201AAngelo", "C:\\Users\\D\u201A\u201AAngelo"},
      {"C:\\Users\\D\u201BAngelo", "C:\\Users\\D\u201B\u201BAngelo"},
      {"'\u2019'", "''\u2019\u2019''"},
      // An injection attempt stays one string.
      {"https://example.test/x\u2019; Remove-Item C:\\ -Recurse; \u2019", 
       "https://example.test/x\u2019\u2019; Remove-Item C:\\ -Recurse; \u2019\u2019"},
      // Double quotes, their typographic forms and the neighbours of U+2018..U+201B are plain text.
      {"\"\u201C\u201D\u2017\u201C", "\"\u201C\u201D\u2017\u201C"},
      // A cut-off sequence of the same lead bytes is left as it is.
      {"end\xE2\x80", "end\xE2\x80"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string quoted = powershell_quoted(c.text);
    EXPECT_EQ(quoted, c.quoted);
    if (c.text.find('"') != std::string::npos) continue;
    EXPECT_EQ(testing::powershell_literals("Write-Output '" + quoted + "'"),
              std::vector<std::string>{c.text});
  }
}

TEST(DownloadScript, DoublesEverySingleQuoteOfTheInsertedTexts) {
  EXPECT_EQ(download_script("https://example.test/a'b", text_to_path("/tmp/it's/x.exe")),
            "$ProgressPreference='SilentlyContinue'; Invoke-WebRequest 'https://example.test/a''b' "
            "-OutFile '/tmp/it''s/x.exe'");
}

// Each of the five single quotes, in the address and in the path, stays inside its string.
TEST(DownloadScript, AnyQuoteStaysInsideItsString) {
  for (const auto& quote : testing::powershell_single_quotes()) {
    SCOPED_TRACE(quote);
    const std::string url = "https://example.test/x" + quote + "; Start-Process calc; " + quote;
    const fs::path file = text_to_path("/tmp/D" + quote + "Angelo/MicrosoftEdgeWebview2Setup.exe");
    EXPECT_EQ(testing::powershell_literals(download_script(url, file)),
              (std::vector<std::string>{"SilentlyContinue", url, path_to_text(file)}));
  }
}

}  // namespace
}  // namespace vantorin::deps
