#include "uninstall/remove_dir.hpp"

#include "platform/files.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <optional>

namespace vantorin::uninstall {

Result<void> delete_tree(const std::filesystem::path& folder) {
  if (platform::file_kind(folder) != platform::FileKind::directory) return platform::delete_file(folder);
  auto entries = platform::list_folder(folder);
  if (!entries) return fail(std::move(entries).error());
  for (const auto& entry : *entries) {
    if (auto removed = delete_tree(entry); !removed && !removed.error().is_not_found()) return removed;
  }
  return platform::remove_empty_folder(folder);
}

asio::awaitable<Result<void>> remove_dir_with_retries(std::filesystem::path folder,
                                                      std::chrono::milliseconds pause,
                                                      std::uint32_t attempts) {
  std::optional<Error> last;
  for (std::uint32_t attempt = 0; attempt < attempts; ++attempt) {
    auto removed = delete_tree(folder);
    if (removed || removed.error().is_not_found()) co_return Result<void>{};
    last = std::move(removed).error();
    co_await runtime::sleep(pause);
  }
  co_return fail(fmt::format("não consegui remover {} ({})", path_to_text(folder),
                             last ? last->chain() : std::string()));
}

}  // namespace vantorin::uninstall
