#include "uninstall/exit_setup.hpp"

#include "integration/self_removal.hpp"
#include "platform/exit_process.hpp"
#include "platform/processes.hpp"
#include "platform/temp_folder.hpp"

#include <vector>

namespace vantorin::uninstall {

namespace fs = std::filesystem;

namespace {
// The path's parts, without the empty part a trailing separator leaves.
std::vector<fs::path> parts_of(const fs::path& path) {
  std::vector<fs::path> parts;
  for (const auto& part : path.lexically_normal()) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}
}  // namespace

bool lies_inside(const fs::path& file, const fs::path& folder) {
  const auto file_parts = parts_of(file);
  const auto folder_parts = parts_of(folder);
  if (folder_parts.empty() || file_parts.size() <= folder_parts.size()) return false;
  for (std::size_t i = 0; i < folder_parts.size(); ++i) {
    if (file_parts[i] != folder_parts[i]) return false;
  }
  return true;
}

void exit_setup() {
  if (const auto executable = platform::current_executable()) {
    if (const auto temp = platform::temp_folder(); temp && lies_inside(*executable, *temp)) {
      (void)integration::schedule_self_removal(executable->parent_path());
    }
  }
  platform::exit_process(0);
}

}  // namespace vantorin::uninstall
