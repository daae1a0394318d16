/*
 * Lists processes by reading /proc: each all-digit entry becomes a ProcessEntry with the parent id
 * from its stat file and the file name of its executable link. The same snapshot drives
 * force_end_process_tree, which gathers a root and everything below it and sends SIGKILL to each,
 * while request_process_end sends SIGTERM to one id. Ids that kill() would read as groups are
 * never signalled.
 */
#include "platform/processes.hpp"

#include "platform/os_error.hpp"
#include "support/text.hpp"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace vantorin::platform {

namespace fs = std::filesystem;

namespace {

// Only whole decimal names count: "1234" parses, while "self", "." or "12a" give nullopt and are
// skipped by the snapshot.
std::optional<ProcessId> parse_pid(std::string_view text) {
  ProcessId pid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return pid;
}

Result<fs::path> read_link(const fs::path& link) {
  std::string buffer(PATH_MAX, '\0');
  // readlink adds no terminator, so the buffer is cut to the n bytes it returned.
  const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (n < 0) return fail(last_os_error());
  buffer.resize(static_cast<std::size_t>(n));
  return fs::path(buffer);
}

// The parent id: the fourth field of /proc/<pid>/stat, after the command name in parentheses
// (which may itself hold blanks and parentheses).
ProcessId read_parent(ProcessId pid) {
  // A process that has ended leaves the text empty: no ')' is found and the parent is 0.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << in.rdbuf();
  const std::string stat = text.str();
  // The last ')' is used, so "42 (a) b) S 7 …" gives state "S" and parent 7.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string state;
  ProcessId parent = 0;
  fields >> state >> parent;
  return parent;
}

// kill() reads 0 and negative ids as process groups: only plain ids are signalled.
void send_signal(ProcessId pid, int sig) {
  if (pid == 0 || pid > static_cast<ProcessId>(INT_MAX)) return;
  ::kill(static_cast<pid_t>(pid), sig);
}

// The process and, breadth first, every process below it.
std::vector<ProcessId> process_tree(ProcessId root, const std::vector<ProcessEntry>& processes) {
  std::vector<ProcessId> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const auto& p : processes) {
      // The tree grows while it is walked: root 10, 12 under 10, 15 under 12 gives [10, 12, 15];
      // the root is never added twice.
      if (p.parent == tree[i] && p.pid != root) tree.push_back(p.pid);
    }
  }
  return tree;
}

void kill_trees(const std::vector<ProcessId>& roots) {
  // A failed snapshot leaves the list empty, so only each root itself is signalled.
  const auto processes = process_snapshot().value_or(std::vector<ProcessEntry>{});
  for (ProcessId root : roots) {
    if (root == 0) continue;
    for (ProcessId pid : process_tree(root, processes)) send_signal(pid, SIGKILL);
  }
}

}  // namespace

Result<std::vector<ProcessEntry>> process_snapshot() {
  DIR* proc = ::opendir("/proc");
  if (!proc) return fail(last_os_error());
  std::vector<ProcessEntry> entries;
  while (const dirent* entry = ::readdir(proc)) {
    const auto pid = parse_pid(entry->d_name);
    if (!pid) continue;
    ProcessEntry process{*pid, read_parent(*pid), {}};
    if (auto image = process_image_path(*pid)) process.image_name = path_to_text(image->filename());
    entries.push_back(std::move(process));
  }
  ::closedir(proc);
  return entries;
}

Result<fs::path> process_image_path(ProcessId pid) {
  return read_link("/proc/" + std::to_string(pid) + "/exe");
}

Result<fs::path> current_executable() { return read_link("/proc/self/exe"); }

ProcessId current_process_id() { return static_cast<ProcessId>(::getpid()); }

void request_process_end(ProcessId pid) { send_signal(pid, SIGTERM); }

void force_end_process_tree(ProcessId pid) { kill_trees({pid}); }

}  // namespace vantorin::platform
