#include "commands/pick_install_dir.hpp"

#include "runtime/channel.hpp"
#include "support/text.hpp"

namespace vantorin::commands {

asio::awaitable<void> pick_install_dir_command(shell::AppHandle app, SharedState, shell::Invoke call) {
  using Picked = std::optional<std::filesystem::path>;
  // A one-shot channel: the dialog's callback holds the only sender and sends at most once, so
  // the wait ends with the folder, or with nothing once the callback is gone.
  auto [sender, receiver] = runtime::make_channel<Picked>();
  shell::pick_folder(app, [sender = std::move(sender)](Picked folder) mutable {
    runtime::send(sender, std::move(folder));
    sender = {};
  });
  const auto picked = co_await runtime::receive(receiver);
  if (picked && *picked) shell::resolve(call.responder, path_to_text(**picked));
  else shell::resolve(call.responder, nullptr);
}

}  // namespace vantorin::commands
