#include "install/install_pipeline.hpp"

#include "deps/prerequisite_table.hpp"
#include "deps/presence.hpp"
#include "events/step_runner.hpp"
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
#include "platform/folder_files.hpp"
#include "platform/processes.hpp"
#include "support/text.hpp"
#include "update/build_info.hpp"

#include <fmt/format.h>

#include <chrono>

namespace vantorin::install {

namespace fs = std::filesystem;
using events::StepId;

namespace {

asio::awaitable<events::StepEnd> run_dependency_step(const shell::AppHandle& app,
                                                     const deps::Prerequisite& row) {
  auto installed = co_await deps::ensure_prerequisite(app, row);
  if (!installed) co_return events::step_failed(installed.error());
  co_return events::step_ok(deps::presence(row));
}

// A prerequisite: reported skipped when found; otherwise installed, and a failure is a warning.
// `row` is one of deps::prerequisites(), which live as long as the program.
events::Step dependency_step(const shell::AppHandle& app, const deps::Prerequisite& row) {
  return {
      .id = row.step,
      .skip_reason = [&row]() -> std::optional<std::string> {
        if (auto present = deps::presence(row)) return fmt::format("{} já presente", *present);
        return std::nullopt;
      },
      .body = [&app, &row] { return run_dependency_step(app, row); },
  };
}

// Node.js and the GitHub CLI are installed only when chosen; Git and Claude Code always.
bool chosen(const InstallOptions& options, StepId step) {
  if (step == StepId::node) return options.install_node;
  if (step == StepId::gh) return options.install_gh;
  return true;
}

// The installation folder as the payload step opened it; every later step writes relative to it.
using SharedFolder = std::shared_ptr<const platform::OpenFolder>;

// The payload step; `folder` becomes the opened installation folder, `exe` the installed executable.
asio::awaitable<events::StepEnd> payload_step(const shell::AppHandle& app, const InstallOptions& options,
                                              const fs::path& install_dir, SharedFolder& folder, fs::path& exe) {
  // A build without the app creates no folder.
  if (auto usable = payload::usable_header(payload::embedded_payload()); !usable)
    co_return events::step_failed(usable.error());
  // Opened once and checked through that handle: a folder swapped since it was chosen (a link to
  // Documents in its place, say) is refused and nothing is written anywhere.
  auto opened = integration::open_install_folder(install_dir);
  if (!opened) co_return events::step_failed(opened.error());
  folder = std::make_shared<const platform::OpenFolder>(std::move(*opened));
  // A clean-up left by an earlier removal would delete this installation's data at the next
  // sign-in: it goes before anything of the app is written.
  if (auto cancelled = integration::cancel_data_cleanup(); !cancelled) {
    co_return events::step_failed(cancelled.error());
  }
  if (options.kill_running) {
    const auto pids = integration::find_app_processes(install_dir);
    if (!pids.empty()) {
      events::emit_log_line(app, StepId::payload, "info",
                            fmt::format("fechando Vantorin em execução ({} processo(s))…", pids.size()));
      integration::kill_processes(pids, install_dir, std::chrono::seconds(5));
    }
  }
  auto extracted = co_await payload::extract_payload_task(app, folder, install_dir);
  if (!extracted) co_return events::step_failed(extracted.error());
  exe = std::move(*extracted);
  std::optional<std::string> detail;
  if (auto header = payload::payload_header()) detail = fmt::format("Vantorin {} instalado", header->version);
  co_return events::step_ok(std::move(detail));
}

// A step after the payload failed: the files are on the disk, so the uninstall entry is written
// all the same (the removal finds the installation through it), then the step is reported failed.
events::StepEnd failed_after_payload(const shell::AppHandle& app, StepId step, const Error& error,
                                     const platform::OpenFolder& folder, const fs::path& install_dir,
                                     const fs::path& exe) {
  if (auto registered = register_uninstall(folder, install_dir, exe); registered) {
    events::emit_log_line(app, step, "info", "entrada de desinstalação gravada: a remoção encontra esta instalação");
  } else {
    events::emit_log_line(app, step, "stderr",
                          fmt::format("não gravei a entrada de desinstalação: {}", registered.error().chain()));
  }
  return events::step_failed(error);
}

asio::awaitable<events::StepEnd> shortcuts_step(const shell::AppHandle& app, const platform::OpenFolder& folder,
                                                const fs::path& install_dir, const fs::path& exe, bool desktop) {
  if (auto created = integration::create_shortcuts(exe, desktop); !created) {
    co_return failed_after_payload(app, StepId::shortcuts, created.error(), folder, install_dir, exe);
  }
  co_return events::step_ok(desktop ? "Menu Iniciar + Área de trabalho" : "Menu Iniciar");
}

asio::awaitable<events::StepEnd> path_step(const shell::AppHandle& app, const platform::OpenFolder& folder,
                                           const fs::path& install_dir, const fs::path& exe) {
  auto changed = integration::add_to_user_path(install_dir);
  if (!changed) co_return failed_after_payload(app, StepId::path, changed.error(), folder, install_dir, exe);
  if (!*changed) co_return events::step_skipped("já estava no PATH");
  integration::broadcast_environment_change();
  co_return events::step_ok("`vantorin` disponível no terminal");
}

asio::awaitable<events::StepEnd> registry_step(const shell::AppHandle& app, const platform::OpenFolder& folder,
                                               const fs::path& install_dir, const fs::path& exe) {
  if (auto registered = register_uninstall(folder, install_dir, exe); !registered) {
    co_return events::step_failed(registered.error());
  }
  auto url = ensure_update_url(update::update_base_url());
  if (!url) {
    events::emit_log_line(app, StepId::registry, "stderr",
                          fmt::format("não gravei update_url (não-fatal): {}", url.error().chain()));
  } else if (*url) {
    events::emit_log_line(app, StepId::registry, "info", fmt::format("auto-update do app apontado para {}", **url));
  }
  co_return events::step_ok();
}

std::uint32_t size_kib(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);  // follows links: the size of what the path leads to
  return ec ? 0 : static_cast<std::uint32_t>(size >> 10);
}

}  // namespace

Result<void> register_uninstall(const platform::OpenFolder& folder, const fs::path& install_dir,
                                const fs::path& installed_exe) {
  const fs::path uninstaller = install_dir / integration::uninstaller_file_name;
  auto self = platform::current_executable();
  if (!self) return fail(context("current_exe", std::move(self).error()));
  const auto name = text_to_path(integration::uninstaller_file_name).native();
  if (auto copied = platform::copy_file_into(*self, folder, name); !copied)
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

asio::awaitable<void> run_install_pipeline(shell::AppHandle app, InstallOptions options) {
  const fs::path install_dir = text_to_path(options.install_dir);  // blanks and all, as typed
  fs::path exe;  // written by the payload step, which every later step needs to have succeeded
  SharedFolder opened;  // the folder the payload step opened, likewise
  const auto stop = events::OnFailure::stop;

  std::vector<events::Step> steps;
  steps.push_back({.id = StepId::webview2, .skip_reason = [] { return std::optional<std::string>("já presente"); }});
  // A prerequisite that was not chosen has no row at all.
  for (const auto& row : deps::prerequisites()) {
    if (chosen(options, row.step)) steps.push_back(dependency_step(app, row));
  }
  steps.push_back({.id = StepId::payload, .on_failure = stop,
                   .body = [&] { return payload_step(app, options, install_dir, opened, exe); }});
  steps.push_back({.id = StepId::shortcuts, .on_failure = stop,
                   .body = [&] { return shortcuts_step(app, *opened, install_dir, exe, options.desktop_shortcut); }});
  const auto unticked = [&]() -> std::optional<std::string> {
    if (options.add_to_path) return std::nullopt;
    return "desmarcado";
  };
  steps.push_back({.id = StepId::path, .on_failure = stop, .skip_reason = unticked,
                   .body = [&] { return path_step(app, *opened, install_dir, exe); }});
  steps.push_back({.id = StepId::registry, .on_failure = stop,
                   .body = [&] { return registry_step(app, *opened, install_dir, exe); }});

  const events::MaybeApp to = app;
  const std::string folder = path_to_text(install_dir);
  co_await events::run_steps(to, steps, events::WarningForm::named_by_step, folder);
}

}  // namespace vantorin::install
