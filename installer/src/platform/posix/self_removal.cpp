#include "platform/self_removal.hpp"

#include "platform/os_error.hpp"
#include "platform/process_start.hpp"
#include "platform/program_lookup.hpp"

#include <cerrno>

namespace vantorin::platform {

namespace fs = std::filesystem;

Result<void> start_self_removal(const fs::path& executable, const fs::path& folder) {
  const auto sh = find_system_program("sh");
  if (!sh) return fail(os_error(ENOENT));
  // The paths travel as positional arguments, never inside the script text.
  return start_hidden(
      *sh, {"-c", R"(sleep 2; rm -f -- "$1"; rm -rf -- "$2")", "sh", executable.string(), folder.string()});
}

}  // namespace vantorin::platform
