/*
 * Builds one PowerShell command line that installs the GitHub CLI without winget. It queries the
 * latest release, downloads the 64-bit Windows zip to TEMP, unpacks it, finds gh.exe and copies
 * its folder tree under the destination. It then removes the temporary files. The destination is
 * escaped once with powershell_quoted and inserted at each "{}" placeholder. The statements are
 * joined with "; ", so the first one that throws stops the script.
 */
#include "deps/gh_script.hpp"

#include "deps/addresses.hpp"
#include "deps/powershell.hpp"

#include <array>

namespace vantorin::deps {
namespace {

// Each "{}" becomes the destination; the script's own braces never form "{}".
std::string fill_destination(std::string_view statement, std::string_view destination) {
  std::string out;
  std::size_t start = 0;
  // Example: "a{}b{}" with "X" gives "aXbX"; the search goes on in the statement after each "{}"
  // and never looks inside the inserted text, so a "{}" in the destination stays as it is.
  for (std::size_t at; (at = statement.find("{}", start)) != std::string_view::npos; start = at + 2) {
    out.append(statement.substr(start, at - start));
    out.append(destination);
  }
  // The text after the last placeholder, which is the whole statement when it has none.
  out.append(statement.substr(start));
  return out;
}

}  // namespace

std::string gh_install_script(std::string_view destination) {
  // The release address is quoted like the destination because it sits inside a single-quoted
  // PowerShell string.
  const std::string asset_query =
      "$asset = (Invoke-RestMethod '" + powershell_quoted(gh_release_api_url) +
      "').assets | Where-Object { $_.name -match 'windows_amd64\\.zip$' } | Select-Object -First 1";
  // Four placeholders in all: the folder creation, the two copy targets and the final message;
  // each one sits inside single quotes written by the statement itself.
  const std::array<std::string_view, 17> statements = {
      "$ProgressPreference='SilentlyContinue'",
      asset_query,
      "if (-not $asset) { throw 'asset windows_amd64.zip nao encontrado' }",
      "Write-Output ('baixando ' + $asset.name)",
      "$zip = Join-Path $env:TEMP 'vantorin-gh.zip'",
      "Invoke-WebRequest $asset.browser_download_url -OutFile $zip",
      "$tmp = Join-Path $env:TEMP 'vantorin-gh-extract'",
      "Remove-Item -Recurse -Force $tmp -ErrorAction SilentlyContinue",
      "Expand-Archive $zip -DestinationPath $tmp -Force",
      "$exe = Get-ChildItem $tmp -Recurse -Filter gh.exe | Select-Object -First 1",
      "if (-not $exe) { throw 'gh.exe nao encontrado no zip' }",
      "$binDir = $exe.Directory.FullName",
      "New-Item -ItemType Directory -Force '{}' | Out-Null",
      "if ((Split-Path -Leaf $binDir) -ieq 'bin') { $root = Split-Path -Parent $binDir; Copy-Item "
      "(Join-Path $root '*') '{}' -Recurse -Force; } else { $dest = Join-Path '{}' 'bin'; New-Item "
      "-ItemType Directory -Force $dest | Out-Null; Copy-Item (Join-Path $binDir '*') $dest -Recurse "
      "-Force; }",
      "Remove-Item $zip -Force -ErrorAction SilentlyContinue",
      "Remove-Item -Recurse -Force $tmp -ErrorAction SilentlyContinue",
      "Write-Output ('gh instalado em {}')",
  };
  // Quoting is done once here, so the single quotes of every placeholder get the same doubled
  // text.
  const std::string quoted = powershell_quoted(destination);
  std::string script;
  for (const auto statement : statements) {
    // A separator goes only between statements, so the script neither starts nor ends with "; ".
    if (!script.empty()) script += "; ";
    script += fill_destination(statement, quoted);
  }
  return script;
}

}  // namespace vantorin::deps
