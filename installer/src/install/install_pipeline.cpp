#include "install/install_pipeline.hpp"

#include "deps/prerequisites.hpp"
#include "deps/presence.hpp"
#include "install/app_settings.hpp"
#include "integration/app_folder.hpp"
#include "integration/app_processes.hpp"
#include "integration/data_cleanup.hpp"
#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "payload/embedded.hpp"
#include "payload/extract.hpp"
#include "payload/header.hpp"
#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"
#include "update/build_info.hpp"

#include <fmt/format.h>

#include <chrono>

namespace vantorin::install {

namespace fs = std::filesystem;
using events::StepId;
using events::StepStatus;

namespace {

// Plain function pointers: a temporary with a destructor inside a co_await expression is destroyed
// twice by GCC 12.
using Lookup = std::optional<std::string> (*)();
using Procedure = asio::awaitable<Result<void>> (*)(events::MaybeApp);

// A prerequisite: reported skipped when found; otherwise installed, and a failure is a warning.
asio::awaitable<void> run_dependency_step(const shell::AppHandle& app, StepId step, const Lookup& lookup,
                                          Procedure procedure, std::vector<std::string>& warnings) {
  if (auto present = lookup()) {
    events::emit_step(app, step, StepStatus::skipped, fmt::format("{} já presente", *present));
    co_return;
  }
  events::emit_step(app, step, StepStatus::running);
  auto installed = co_await procedure(app);
  if (installed) {
    events::emit_step(app, step, StepStatus::ok, lookup());
    co_return;
  }
  const auto message = installed.error().chain();
  events::emit_log_line(app, step, "stderr", message);
  events::emit_step(app, step, StepStatus::failed, message);
  warnings.push_back(fmt::format("{}: {}", events::step_text_name(step), message));
}

// The payload step; gives the installed executable, or nothing after a fatal failure.
asio::awaitable<std::optional<fs::path>> payload_step(const shell::AppHandle& app,
                                                      const InstallOptions& options,
                                                      const fs::path& install_dir) {
  events::emit_step(app, StepId::payload, StepStatus::running);
  // A clean-up left by an earlier removal would delete this installation's data at the next
  // sign-in: it goes before anything of the app is written.
  if (auto cancelled = integration::cancel_data_cleanup(); !cancelled) {
    events::fail_step(app, StepId::payload, std::move(cancelled).error());
    co_return std::nullopt;
  }
  if (options.kill_running) {
    const auto pids = integration::find_app_processes(install_dir);
    if (!pids.empty()) {
      events::emit_log_line(app, StepId::payload, "info",
                            fmt::format("fechando Vantorin em execução ({} processo(s))…", pids.size()));
      integration::kill_processes(pids, install_dir, std::chrono::seconds(5));
    }
  }
  auto extracted = co_await payload::extract_payload_task(app, install_dir);
  if (!extracted) {
    events::fail_step(app, StepId::payload, std::move(extracted).error());
    co_return std::nullopt;
  }
  std::optional<std::string> detail;
  if (auto header = payload::payload_header()) detail = fmt::format("Vantorin {} instalado", header->version);
  events::emit_step(app, StepId::payload, StepStatus::ok, detail);
  co_return std::move(*extracted);
}

// A step after the payload failed: the files are on the disk, so the uninstall entry is written
// all the same (the removal finds the installation through it), then the step is reported failed.
void fail_after_payload(const shell::AppHandle& app, StepId step, Error error, const fs::path& install_dir,
                        const fs::path& exe) {
  if (auto registered = register_uninstall(install_dir, exe); registered) {
    events::emit_log_line(app, step, "info", "entrada de desinstalação gravada: a remoção encontra esta instalação");
  } else {
    events::emit_log_line(app, step, "stderr",
                          fmt::format("não gravei a entrada de desinstalação: {}", registered.error().chain()));
  }
  events::fail_step(app, step, std::move(error));
}

bool shortcuts_step(const shell::AppHandle& app, const fs::path& install_dir, const fs::path& exe, bool desktop) {
  events::emit_step(app, StepId::shortcuts, StepStatus::running);
  if (auto created = integration::create_shortcuts(exe, desktop); !created) {
    fail_after_payload(app, StepId::shortcuts, std::move(created).error(), install_dir, exe);
    return false;
  }
  events::emit_step(app, StepId::shortcuts, StepStatus::ok,
                    desktop ? "Menu Iniciar + Área de trabalho" : "Menu Iniciar");
  return true;
}

bool path_step(const shell::AppHandle& app, const fs::path& install_dir, const fs::path& exe, bool add_to_path) {
  if (!add_to_path) {
    events::emit_step(app, StepId::path, StepStatus::skipped, "desmarcado");
    return true;
  }
  events::emit_step(app, StepId::path, StepStatus::running);
  auto changed = integration::add_to_user_path(install_dir);
  if (!changed) {
    fail_after_payload(app, StepId::path, std::move(changed).error(), install_dir, exe);
    return false;
  }
  if (*changed) {
    integration::broadcast_environment_change();
    events::emit_step(app, StepId::path, StepStatus::ok, "`vantorin` disponível no terminal");
  } else {
    events::emit_step(app, StepId::path, StepStatus::skipped, "já estava no PATH");
  }
  return true;
}

bool registry_step(const shell::AppHandle& app, const fs::path& install_dir, const fs::path& exe) {
  events::emit_step(app, StepId::registry, StepStatus::running);
  if (auto registered = register_uninstall(install_dir, exe); !registered) {
    events::fail_step(app, StepId::registry, std::move(registered).error());
    return false;
  }
  auto url = ensure_update_url_with(update::update_base_url());
  if (!url) {
    events::emit_log_line(app, StepId::registry, "stderr",
                          fmt::format("não gravei update_url (não-fatal): {}", url.error().chain()));
  } else if (*url) {
    events::emit_log_line(app, StepId::registry, "info", fmt::format("auto-update do app apontado para {}", **url));
  }
  events::emit_step(app, StepId::registry, StepStatus::ok);
  return true;
}

std::uint32_t size_kib(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);  // follows links: the size of what the path leads to
  return ec ? 0 : static_cast<std::uint32_t>(size >> 10);
}

}  // namespace

Result<void> register_uninstall(const fs::path& install_dir, const fs::path& installed_exe) {
  const fs::path uninstaller = install_dir / integration::uninstaller_file_name;
  auto self = platform::current_executable();
  if (!self) return fail(context("current_exe", std::move(self).error()));
  if (auto copied = platform::copy_file_replacing(*self, uninstaller); !copied)
    return fail(context("copiando uninstall.exe", std::move(copied).error()));
  auto header = payload::parse_payload_header(payload::embedded_payload());
  integration::UninstallEntry entry{
      install_dir,
      header ? header->version : std::string("0.0.0"),
      update::build_fix_number(),
      static_cast<std::uint32_t>(size_kib(installed_exe) + size_kib(uninstaller)),
  };
  return integration::write_uninstall_key(entry);
}

namespace {

// The steps in order; `current` follows the step that runs, so that a fault can be reported on it.
asio::awaitable<void> install_steps(shell::AppHandle app, InstallOptions options, StepId& current) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> warnings;
  const fs::path install_dir = text_to_path(options.install_dir);  // blanks and all, as typed

  current = StepId::webview2;
  events::emit_step(app, StepId::webview2, StepStatus::skipped, "já presente");
  current = StepId::git;
  co_await run_dependency_step(app, StepId::git, [] { return deps::tool_presence("git"); }, &deps::ensure_git,
                               warnings);
  current = StepId::claude;
  co_await run_dependency_step(app, StepId::claude, [] { return deps::claude_presence(); }, &deps::ensure_claude,
                               warnings);
  if (options.install_node) {
    current = StepId::node;
    co_await run_dependency_step(app, StepId::node, [] { return deps::tool_presence("node"); },
                                 &deps::ensure_node, warnings);
  }
  if (options.install_gh) {
    current = StepId::gh;
    co_await run_dependency_step(app, StepId::gh, [] { return deps::tool_presence("gh"); }, &deps::ensure_gh,
                                 warnings);
  }

  current = StepId::payload;
  const auto exe = co_await payload_step(app, options, install_dir);
  if (!exe) co_return;
  current = StepId::shortcuts;
  if (!shortcuts_step(app, install_dir, *exe, options.desktop_shortcut)) co_return;
  current = StepId::path;
  if (!path_step(app, install_dir, *exe, options.add_to_path)) co_return;
  current = StepId::registry;
  if (!registry_step(app, install_dir, *exe)) co_return;

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  events::emit_done(app, path_to_text(install_dir), static_cast<std::uint64_t>(elapsed.count()), warnings);
}

}  // namespace

asio::awaitable<void> run_install_pipeline(shell::AppHandle app, InstallOptions options) {
  StepId current = StepId::webview2;
  std::exception_ptr fault;
  try {
    co_await install_steps(app, std::move(options), current);
  } catch (...) {
    fault = std::current_exception();
  }
  // An internal fault would otherwise leave the page waiting: report it on the step that ran.
  if (fault) events::fail_step(app, current, make_error(runtime::describe_exception(fault)));
}

}  // namespace vantorin::install
