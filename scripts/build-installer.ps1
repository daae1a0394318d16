<#
.SYNOPSIS
  Builds the Vantorin setup program with the application packed into its payload (Windows).

.DESCRIPTION
  Packs AppExe with its Version text into the payload container and builds the setup program
  around it, natively on Windows with CMake, Ninja and a mingw-w64 g++ on PATH. -Placeholder
  builds a setup without the application (it refuses to install). Packing runs
  tools/packer/pack_payload.py, which needs Python 3 and zstd.exe on PATH. The page (ui\dist) is
  built first with npm when it is missing or older than its sources.

.EXAMPLE
  scripts/build-installer.ps1 -AppExe C:\build\vantorin.exe -Version 1.4.0

.EXAMPLE
  scripts/build-installer.ps1 -Placeholder
#>
[CmdletBinding(DefaultParameterSetName = 'App')]
param(
  [Parameter(ParameterSetName = 'App', Mandatory = $true, Position = 0)] [string] $AppExe,
  [Parameter(ParameterSetName = 'App', Mandatory = $true, Position = 1)] [string] $Version,
  [Parameter(ParameterSetName = 'Placeholder', Mandatory = $true)] [switch] $Placeholder,
  [string] $BuildDir
)
$ErrorActionPreference = 'Stop'
$root = Split-Path -Parent $PSScriptRoot
if (-not $BuildDir) { $BuildDir = Join-Path $root 'out\installer-windows' }

foreach ($tool in 'cmake', 'ninja', 'g++', 'zstd') {
  if (-not (Get-Command $tool -ErrorAction SilentlyContinue)) { throw "build-installer: $tool is not on PATH" }
}
$python = Get-Command python3, python, py -ErrorAction SilentlyContinue | Select-Object -First 1
if (-not $python) { throw 'build-installer: Python 3 is not on PATH' }

# The page the program embeds, built when ui\dist is missing or older than any of its sources.
$ui = Join-Path $root 'ui'
$entry = Join-Path $ui 'dist\index.html'
$pageBuilt = Test-Path -LiteralPath $entry -PathType Leaf
if ($pageBuilt) {
  $builtAt = (Get-Item -LiteralPath $entry).LastWriteTimeUtc
  $sources = @(Get-ChildItem -LiteralPath (Join-Path $ui 'src') -Recurse -File) +
    @('index.html', 'package.json', 'package-lock.json', 'vite.config.ts', 'tsconfig.json' |
      ForEach-Object { Get-Item -LiteralPath (Join-Path $ui $_) })
  $pageBuilt = -not ($sources | Where-Object { $_.LastWriteTimeUtc -gt $builtAt } | Select-Object -First 1)
}
if (-not $pageBuilt) {
  if (-not (Get-Command npm -ErrorAction SilentlyContinue)) { throw 'build-installer: npm builds the page (ui\); it is not on PATH' }
  Write-Host 'build-installer: building the page (ui\dist is missing or older than its sources)'
  if (-not (Test-Path -LiteralPath (Join-Path $ui 'node_modules'))) {
    & npm --prefix $ui ci --no-audit --no-fund --loglevel=error
    if ($LASTEXITCODE -ne 0) { throw "build-installer: npm ci failed ($LASTEXITCODE)" }
  }
  & npm --prefix $ui run build
  if ($LASTEXITCODE -ne 0) { throw "build-installer: the page build failed ($LASTEXITCODE)" }
}

if ($Placeholder) {
  $appArgs = @('-DVANTORIN_APP_EXE=', '-DVANTORIN_APP_VERSION=')
} else {
  $exe = (Resolve-Path -LiteralPath $AppExe).Path
  if (-not (Test-Path -LiteralPath $exe -PathType Leaf)) { throw "build-installer: $AppExe is not a file" }
  if ([string]::IsNullOrWhiteSpace($Version)) { throw 'build-installer: the version text is empty' }
  # CMake takes forward slashes; the packer reads the file as given.
  $appArgs = @("-DVANTORIN_APP_EXE=$($exe -replace '\\', '/')", "-DVANTORIN_APP_VERSION=$Version")
}

# A product build: the real page, never the tests' one.
$configure = @('-S', $root, '-B', $BuildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release', '-DVANTORIN_TEST_PAGE=OFF',
  "-DPython3_EXECUTABLE=$($python.Source)", '-DVANTORIN_PAYLOAD_FILE=') + $appArgs
& cmake @configure
if ($LASTEXITCODE -ne 0) { throw "build-installer: cmake failed ($LASTEXITCODE)" }

# The setup program and the driver, whichever of them this build has.
$known = & ninja -C $BuildDir -t targets all
$programs = @('vantorin-setup', 'vantorin-setup-driver') | Where-Object { $known -match "^$([regex]::Escape($_)):" }
if (-not $programs) { throw "build-installer: no setup program target in $BuildDir" }
& ninja -C $BuildDir @programs
if ($LASTEXITCODE -ne 0) { throw "build-installer: the build failed ($LASTEXITCODE)" }

if ($Placeholder) { Write-Host 'build-installer: built without the application (placeholder payload)' }
else { Write-Host "build-installer: packed $exe, version $Version" }
foreach ($program in $programs) { Write-Host "  $(Join-Path $BuildDir "installer\programs\$program.exe")" }
