#include "integration/app_processes.hpp"

#include "support/text.hpp"

#include <thread>

namespace vantorin::integration {

std::vector<platform::ProcessId> find_app_processes(const std::filesystem::path& folder) {
  const std::string wanted = to_lower(app_executable_name);
  const std::string prefix = to_lower(path_to_text(folder));
  std::vector<platform::ProcessId> found;
  const auto processes = platform::process_snapshot();
  if (!processes) return found;
  for (const auto& process : *processes) {
    if (to_lower(process.image_name) != wanted) continue;
    const auto image = platform::process_image_path(process.pid);
    if (image && to_lower(path_to_text(*image)).starts_with(prefix)) found.push_back(process.pid);
  }
  return found;
}

void kill_processes(std::span<const platform::ProcessId> pids,
                    std::chrono::steady_clock::duration grace) {
  if (pids.empty()) return;
  for (const auto pid : pids) platform::request_process_end(pid);
  std::this_thread::sleep_for(grace);
  // Also ends what the first request already ended: a process that ignored it, and its children.
  for (const auto pid : pids) platform::force_end_process_tree(pid);
}

void kill_by_image(std::string_view image_name) { platform::force_end_image(image_name); }

}  // namespace vantorin::integration
