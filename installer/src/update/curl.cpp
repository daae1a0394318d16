#include "update/curl.hpp"

#include "platform/os_error.hpp"
#include "platform/program_lookup.hpp"

namespace vantorin::update {

Result<platform::CapturedOutput> run_curl(const std::vector<std::string>& arguments) {
  const auto curl = platform::find_system_program("curl");
  // Code 2 is "file not found" on Windows and ENOENT on POSIX alike.
  if (!curl) return fail(platform::os_error(2));
  return platform::run_captured(*curl, arguments);
}

}  // namespace vantorin::update
