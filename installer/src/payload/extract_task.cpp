#include "payload/extract.hpp"

#include "runtime/runtime.hpp"

namespace vantorin::payload {

asio::awaitable<Result<std::filesystem::path>> extract_payload_task(
    events::MaybeApp app, std::shared_ptr<const platform::OpenFolder> folder, std::filesystem::path install_dir) {
  // Built before the co_await: GCC 12 mishandles a lambda with init-captures inside the awaited
  // expression itself and destroys its captures twice.
  auto work = [app = std::move(app), folder = std::move(folder), install_dir = std::move(install_dir)]() mutable {
    std::int64_t last_pct = -1;
    auto result = extract_payload(*folder, install_dir, last_pct, app);
    // The task owns its copies of the folder and the handle; both go before the result is handed back.
    install_dir.clear();
    folder.reset();
    app.reset();
    return result;
  };
  // A task that threw (out of memory, say) is a failure of the extraction, not of the program.
  co_return co_await runtime::spawn_blocking(std::move(work), "tarefa abortou");
}

}  // namespace vantorin::payload
