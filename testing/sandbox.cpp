/*
 * Provides temporary folders, environment overrides and a sandbox profile: SandboxProfile makes
 * its TempDir, points the profile's environment variables into it through ScopedEnv objects, and
 * only then creates a registry key, so that call already sees the new VANTORIN_REGISTRY_FILE.
 * Binary file read and write helpers sit alongside.
 */
#include "testing/sandbox.hpp"

#include "platform/environment.hpp"
#include "platform/registry.hpp"
#include "support/text.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace vantorin::testing {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // A random number, a clock stamp cut to six digits and a process-wide counter keep names apart,
  // e.g. "vantorin-test-3141-271828-0"; the counter separates folders made in the same process.
  const std::string name = std::string(prefix) + "-" + std::to_string(seed()) + "-" +
                           std::to_string(stamp % 1000000) + "-" + std::to_string(counter++);
  path = fs::temp_directory_path() / name;
  fs::create_directories(path);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Removal errors are swallowed so the destructor never throws.
  fs::remove_all(path, ignored);
}

ScopedEnv::ScopedEnv(std::string n, std::optional<std::string> value)
    : name(std::move(n)), old(platform::get_env(name)) {
  // No value means the variable is unset.
  if (value) platform::set_env(name, *value);
  else platform::unset_env(name);
}

ScopedEnv::~ScopedEnv() {
  if (old) platform::set_env(name, *old);
  else platform::unset_env(name);
}

SandboxProfile::SandboxProfile() {
  home = root.path / "home";
  local_app_data = home / "AppData" / "Local";
  roaming_app_data = home / "AppData" / "Roaming";
  temp = home / "Temp";
  registry_file = home / ".vantorin-registry.json";
  // The folders exist before any variable points at them.
  for (const auto& dir : {local_app_data, roaming_app_data, temp}) fs::create_directories(dir);
  const auto set = [&](const char* name, const fs::path& value) {
    // Each override lives as long as the profile and restores the old value when it goes.
    env.push_back(std::make_unique<ScopedEnv>(name, path_to_text(value)));
  };
  set("USERPROFILE", home);
  set("HOME", home);
  set("LOCALAPPDATA", local_app_data);
  set("APPDATA", roaming_app_data);
  set("TMPDIR", temp);
  set("TMP", temp);
  set("TEMP", temp);
  set("VANTORIN_REGISTRY_FILE", registry_file);
  // Every Windows profile has this key; the stand-in's fresh registry file starts without it.
  (void)platform::create_key(platform::RegistryRoot::current_user, "Environment");
}

fs::path write_file(const fs::path& path, std::string_view content) {
  // A bare file name has no parent, so no folder is created for it.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  // Binary mode keeps the bytes unchanged; write errors are not reported.
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vantorin::testing
