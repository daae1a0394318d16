#include "integration/self_removal.hpp"

#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "platform/self_removal.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::integration {

namespace {
constexpr std::string_view scheduling_context = "agendando auto-remoção";
}  // namespace

Result<void> schedule_self_removal(const std::filesystem::path& folder) {
  // The command deletes the folder with all it holds: never through a link to somewhere else.
  if (platform::file_kind(folder) != platform::FileKind::directory)
    return fail(make_error(fmt::format("{} não é uma pasta comum; nada foi agendado", path_to_text(folder))));
  const auto executable = platform::current_executable();
  if (!executable) return fail(context("current_exe", executable.error()));
  return with_context(platform::start_self_removal(*executable, folder), std::string(scheduling_context));
}

}  // namespace vantorin::integration
