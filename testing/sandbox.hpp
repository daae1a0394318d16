#pragma once
// Test helpers: temporary folders, environment overrides, and a sandbox user profile in which the
// known folders, the temporary folder and (on Linux) the stand-in registry file live.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantorin::testing {

// A fresh empty folder below the temporary folder, removed with everything in it at the end.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(std::string_view prefix = "vantorin-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// Sets (or, with nothing, unsets) an environment variable and restores the old value at the end.
struct ScopedEnv {
  std::string name;
  std::optional<std::string> old;
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
};

// A user profile below a TempDir: USERPROFILE and HOME point at it, LOCALAPPDATA and APPDATA at
// its AppData folders, TMPDIR, TMP and TEMP at its Temp folder, VANTORIN_REGISTRY_FILE at a registry file in it
// that holds HKCU\Environment, as every Windows profile does.
// On Windows (under Wine) the known folders and the registry stay the system's: tests that touch
// them clean up after themselves.
struct SandboxProfile {
  TempDir root{"vantorin-profile"};
  std::filesystem::path home, local_app_data, roaming_app_data, temp, registry_file;
  std::vector<std::unique_ptr<ScopedEnv>> env;
  SandboxProfile();
};

// Writes `content` to `path` (creating its folders) and gives the path back.
std::filesystem::path write_file(const std::filesystem::path& path, std::string_view content);
std::string read_file(const std::filesystem::path& path);

}  // namespace vantorin::testing
