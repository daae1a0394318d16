#include "platform/posix/program_children.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace vantorin::platform {

namespace {
std::mutex children_lock;
std::vector<pid_t>& children() {
  static auto* listed = new std::vector<pid_t>;  // never destroyed: the end at exit still reads it
  return *listed;
}
extern "C" void end_at_exit() { end_program_children(); }
}  // namespace

void list_program_child(pid_t pid) {
  static const bool registered = std::atexit(end_at_exit) == 0;
  (void)registered;
  std::lock_guard guard(children_lock);
  children().push_back(pid);
}

void unlist_program_child(pid_t pid) {
  std::lock_guard guard(children_lock);
  auto& listed = children();
  listed.erase(std::remove(listed.begin(), listed.end(), pid), listed.end());
}

void end_program_children() {
  std::lock_guard guard(children_lock);
  for (const pid_t pid : children()) ::kill(pid, SIGKILL);
}

}  // namespace vantorin::platform
