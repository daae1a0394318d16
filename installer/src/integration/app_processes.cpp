/*
 * Finds the processes that run the application's executable from a folder and ends them, first
 * with a polite request and then by force, and force-ends processes of another image name that run
 * from a set of folders. Every decision about a process goes through runs_app_from, which reads
 * the process's current image path instead of trusting the snapshot. This lets an id be checked
 * again right before each request or forced end. All path comparisons are made on case-folded
 * paths, split into parts by folder_paths.
 */
#include "integration/app_processes.hpp"

#include "integration/folder_paths.hpp"
#include "integration/uninstall_entry.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <thread>

namespace vantorin::integration {

namespace fs = std::filesystem;

namespace {
// Upper bound for each sleep while the grace period runs, so an ended process is noticed within
// about 50 ms.
constexpr auto end_poll_interval = std::chrono::milliseconds(50);
}  // namespace

bool is_app_image(const fs::path& image, const fs::path& folder) {
  const auto folded = folded_case(image);
  // Both paths are case-folded first, so neither the filename check nor lies_inside has to handle
  // case; lies_inside needs at least one part below the folder, and the executable's name is that
  // part.
  return folded.filename() == fs::path(app_executable_name) && lies_inside(folded, folded_case(folder));
}

bool runs_app_from(platform::ProcessId pid, const fs::path& folder) {
  const auto image = platform::process_image_path(pid);
  // A process whose image path cannot be read counts as not running the app.
  return image && is_app_image(*image, folder);
}

std::vector<platform::ProcessId> find_app_processes(const fs::path& folder) {
  const std::string wanted = to_lower(app_executable_name);
  std::vector<platform::ProcessId> found;
  const auto processes = platform::process_snapshot();
  if (!processes) return found;
  for (const auto& process : *processes) {
    // The cheap name check on the snapshot runs first, so only processes with a matching name have
    // their full image path read.
    if (to_lower(process.image_name) == wanted && runs_app_from(process.pid, folder)) found.push_back(process.pid);
  }
  return found;
}

void kill_processes(std::span<const platform::ProcessId> pids, const fs::path& folder,
                    std::chrono::steady_clock::duration grace) {
  if (pids.empty()) return;
  for (const auto pid : pids) {
    // Each id is checked again just before its request, so an id that has ended or been reused
    // gets no request.
    if (runs_app_from(pid, folder)) platform::request_process_end(pid);
  }
  // The grace period ends as soon as every process asked has ended.
  const auto still_running = [&] {
    return std::ranges::any_of(pids, [&](platform::ProcessId pid) { return runs_app_from(pid, folder); });
  };
  const auto give_up = std::chrono::steady_clock::now() + grace;
  while (still_running() && std::chrono::steady_clock::now() < give_up) {
    // The sleep is clipped to the time left, so the loop never runs past give_up; with a zero
    // grace the loop body never runs.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        end_poll_interval, give_up - std::chrono::steady_clock::now()));
  }
  // Ends a process that ignored the request, and its children; an id that has gone to another
  // process in the meantime is not touched.
  for (const auto pid : pids) {
    if (runs_app_from(pid, folder)) platform::force_end_process_tree(pid);
  }
}

std::vector<ForeignProcess> kill_by_image(std::string_view image_name, std::span<const fs::path> folders) {
  const std::string wanted = to_lower(image_name);
  std::vector<ForeignProcess> left;
  const auto processes = platform::process_snapshot();
  if (!processes) return left;
  for (const auto& process : *processes) {
    if (to_lower(process.image_name) != wanted) continue;
    const auto image = platform::process_image_path(process.pid);
    if (!image && image.error().is_not_found()) continue;  // it has ended
    const bool ours = image && std::ranges::any_of(folders, [&](const fs::path& folder) {
      // Only the folder that holds the image is tested against each of the folders, so
      // "X\bin\s.exe" counts for "X" but "X-Beta\s.exe" does not.
      return is_in_install_folder(image->parent_path(), folder);
    });
    if (ours) platform::force_end_process_tree(process.pid);
    else left.push_back({process.pid, image ? *image : fs::path()});
  }
  return left;
}

}  // namespace vantorin::integration
