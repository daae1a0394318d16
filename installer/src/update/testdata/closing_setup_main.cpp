// Stands in for a setup program that is closed while its self-update downloads: starts the apply
// on the runtime as the command does, waits until the file "close" appears in the temporary folder,
// then ends as the program does after its window closed (returning from main) or after a finish
// (exit_process).
//
//   vantorin-update-closing-setup <url> <temp folder> <return|exit> [folder holding curl]

#include "platform/exit_process.hpp"
#include "platform/program_lookup.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"
#include "update/apply.hpp"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    args.push_back(vantorin::utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(argv[i]))));
  }
#else
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
#endif
  namespace fs = std::filesystem;
  using namespace vantorin;
  if (args.size() < 4) return 2;
  const fs::path temp = text_to_path(args[2]);
  if (args.size() > 4 && !args[4].empty()) platform::override_system_program_dirs({text_to_path(args[4])});
  update::override_apply_place({std::nullopt, temp, "http://127.0.0.1"});

  runtime::spawn([](std::string url) -> asio::awaitable<void> {
    (void)co_await update::apply_self_update_task("9.9.9", std::move(url), "00");
  }(args[1]));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!fs::exists(temp / "close") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (args[3] == "exit") platform::exit_process(0);
  return 0;
}
