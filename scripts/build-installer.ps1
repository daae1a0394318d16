<#
.SYNOPSIS
  Builds the Vantorin setup program with the application packed into its payload (Windows).

.DESCRIPTION
  Packs AppExe with its Version text into the payload container and builds the setup program
  around it, natively on Windows with CMake, Ninja and a mingw-w64 g++ on PATH. -Placeholder
  builds a setup without the application (it refuses to install). Packing runs
  tools/packer/pack_payload.py, which needs Python 3 and zstd.exe on PATH.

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

if ($Placeholder) {
  $appArgs = @('-DVANTORIN_APP_EXE=', '-DVANTORIN_APP_VERSION=')
} else {
  $exe = (Resolve-Path -LiteralPath $AppExe).Path
  if (-not (Test-Path -LiteralPath $exe -PathType Leaf)) { throw "build-installer: $AppExe is not a file" }
  if ([string]::IsNullOrWhiteSpace($Version)) { throw 'build-installer: the version text is empty' }
  # CMake takes forward slashes; the packer reads the file as given.
  $appArgs = @("-DVANTORIN_APP_EXE=$($exe -replace '\\', '/')", "-DVANTORIN_APP_VERSION=$Version")
}

$configure = @('-S', $root, '-B', $BuildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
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
