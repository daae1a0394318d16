#include "integration/self_removal.hpp"

#include "platform/processes.hpp"
#include "platform/self_removal.hpp"

namespace vantorin::integration {

namespace {
constexpr std::string_view scheduling_context = "agendando auto-remoção";
}  // namespace

Result<void> schedule_self_removal(const std::filesystem::path& folder) {
  const auto executable = platform::current_executable();
  if (!executable) return fail(context("current_exe", executable.error()));
  return with_context(platform::start_self_removal(*executable, folder), std::string(scheduling_context));
}

}  // namespace vantorin::integration
