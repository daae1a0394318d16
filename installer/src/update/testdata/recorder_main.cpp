// Stands in for a newly downloaded setup program: writes its own full path into "ran.txt" beside
// itself, so that a test sees which file was started.

#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {
fs::path own_path() {
#ifdef _WIN32
  wchar_t buffer[4096];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
  return fs::path(std::wstring(buffer, n));
#else
  return fs::read_symlink("/proc/self/exe");
#endif
}
}  // namespace

#ifdef _WIN32
int wmain() {
#else
int main() {
#endif
  const fs::path self = own_path();
  const fs::path record = self.parent_path() / "ran.txt";
  const fs::path partial = self.parent_path() / "ran.txt.tmp";
  {
    std::ofstream out(partial, std::ios::binary);
    const auto text = self.u8string();
    out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
  }
  std::error_code ignored;
  fs::rename(partial, record, ignored);
  return 0;
}
