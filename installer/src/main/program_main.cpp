// Start-up of the setup program: the console log, the command line and the run mode, the two
// removals without a window (the staged hand-over and the silent removal), the WebView2 runtime,
// the single-instance guard, then the setup state, the configuration and the event loop.

#include "commands/dispatcher.hpp"
#include "commands/window_lifecycle.hpp"
#include "integration/message_box.hpp"
#include "integration/single_instance.hpp"
#include "main/configuration.hpp"
#include "main/console_log.hpp"
#include "main/run_mode.hpp"
#include "main/uninstall_target.hpp"
#include "platform/arguments.hpp"
#include "platform/processes.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"
#include "uninstall/exit_setup.hpp"
#include "uninstall/removal_pipeline.hpp"
#include "uninstall/run_arguments.hpp"
#include "uninstall/staging.hpp"
#include "update/apply.hpp"
#include "webview_runtime/ensure_webview2.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace vantorin {

namespace {

constexpr std::uint64_t single_instance_wait_ms = 5000;

// Exit code of a silent removal that refused its folder.
constexpr int refused_removal_exit_code = 2;
// Exit code of a silent removal after which the app stays: a program of it on disk, or a
// registration that could not be removed.
constexpr int app_left_exit_code = 3;

void write_error_line(std::string_view message) {
  std::string line(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// A fault the program does not recover from: the text on standard error and, unless the run is
// silent, in an error box of the window program, whose user sees no standard error; exit code 101.
int fatal(std::string_view message, bool silent) {
  write_error_line(message);
  if (!silent) shell::show_error_box(message, integration::message_box_caption);
  return 101;
}

// "--silent" among the arguments as given, before they are checked: a fault found while checking
// them shows no box in a silent run either.
bool silent_run(const std::vector<platform::Argument>& raw_arguments) {
  return std::ranges::any_of(raw_arguments, [](const platform::Argument& argument) {
    return argument.valid && argument.text == uninstall::silent_flag;
  });
}

void write_error_lines(const std::vector<std::string>& lines) {
  for (const auto& line : lines) write_error_line("Vantorin Setup: " + line);
}

int remove_quietly(const std::filesystem::path& target, bool remove_data) {
  Result<uninstall::RemovalOutcome> removed;
  try {
    removed = runtime::block_on(uninstall::run_uninstall_pipeline(std::nullopt, target, remove_data));
  } catch (...) {
    // What the removal got through is not known: the app may well stay.
    write_error_line("Vantorin Setup: a remoção parou por uma falha interna: " +
                     runtime::describe_exception(std::current_exception()));
    return app_left_exit_code;
  }
  if (!removed) {
    write_error_line("Vantorin Setup: remoção recusada: " + removed.error().chain());
    return refused_removal_exit_code;
  }
  write_error_lines(removed->app_left);
  write_error_lines(removed->also_left);
  return removed->app_left.empty() ? 0 : app_left_exit_code;
}

// The removal of a quiet uninstall: no window, no message, events reach nobody. A folder that is not
// an installation of the app is refused before anything is touched: its reason goes to standard
// error and the exit code is 2. After the removal, each thing that stayed is a line on standard
// error; the exit code is 0 only when the app's programs and registration are gone. Ends the
// process through the exit path.
int silent_removal(std::span<const std::string> arguments) {
  const auto target = main::resolve_uninstall_target(arguments);
  const int code = target ? remove_quietly(*target, main::has_remove_data_flag(arguments)) : 0;
  uninstall::exit_setup(code);
  return code;
}

}  // namespace

int program_main(std::vector<platform::Argument> raw_arguments) {
  const bool silent = silent_run(raw_arguments);
  if (auto installed = main::install_console_log(main::console_log_stream()); !installed) {
    return fatal(installed.error().chain(), silent);
  }

  std::vector<std::string> arguments;
  for (auto& argument : raw_arguments) {
    if (!argument.valid) return fatal("an argument is not valid Unicode: " + argument.text, silent);
    arguments.push_back(std::move(argument.text));
  }
  const auto executable = platform::current_executable();
  const auto mode = main::run_mode(arguments, executable ? std::optional(*executable) : std::nullopt);

  if (mode == main::RunMode::uninstall) {
    // A silent run ends with the staged copy's own exit code, once the copy has ended.
    if (const auto staged = uninstall::relaunch_uninstaller_from_temp(arguments)) return *staged;
    if (silent) return silent_removal(arguments);
  }

  // A registry that cannot be read is that fault, not a missing runtime.
  if (auto runtime = webview_runtime::ensure_webview2(silent); !runtime) return fatal(runtime.error().chain(), silent);

  const auto mutex_name = integration::single_instance_mutex_name(main::app_identifier());
  if (!integration::acquire_single_instance(mutex_name, single_instance_wait_ms)) {
    integration::message_box(integration::already_running_message, platform::MessageIcon::information);
    return 0;
  }

  update::remove_stale_old_exe();

  auto state = std::make_shared<commands::SetupState>();
  state->mode = mode;
  if (mode == main::RunMode::uninstall) state->origin = main::resolve_uninstall_target(arguments);

  shell::RunSpec spec;
  spec.on_invoke = commands::make_invoke_handler(state);
  spec.on_window_event = [](const shell::AppHandle& app, const shell::WindowEvent& event) {
    return commands::on_main_window_event(app, event);
  };

  auto context = main::build_configuration();
  if (!context) return fatal(context.error().chain(), silent);
  spec.context = &*context;

  if (auto ran = shell::run(std::move(spec)); !ran) {
    return fatal("error while running Vantorin Setup: " + ran.error().chain(), silent);
  }
  return 0;
}

}  // namespace vantorin
