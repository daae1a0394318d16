#include "integration/app_folder.hpp"

#include "integration/app_processes.hpp"
#include "integration/folder_paths.hpp"
#include "integration/known_folder_path.hpp"
#include "integration/uninstall_entry.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/temp_folder.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace vantorin::integration {

namespace fs = std::filesystem;

namespace {

const std::string nothing_removed = "nada foi removido";

bool is_file_at(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// A path with "." or ".." among its names: it would not name the folder it seems to.
bool has_dot_names(const fs::path& path) {
  return std::ranges::any_of(path, [](const fs::path& part) { return part == "." || part == ".."; });
}

bool is_users_own(const fs::path& folder) { return is_user_folder(folder, user_folders()); }

enum class Found { nothing, folder, other, unknown };

// What the path leads to, following links.
Found what_is_at(const fs::path& path) {
  std::error_code ec;
  switch (fs::status(path, ec).type()) {
    case fs::file_type::not_found: return Found::nothing;
    case fs::file_type::directory: return Found::folder;
    case fs::file_type::none: return Found::unknown;
    default: return Found::other;
  }
}

}  // namespace

bool holds_app_files(const fs::path& folder) {
  const std::string app(app_executable_name);
  // The ".new" and ".old" leftovers of an interrupted payload step are the app's too.
  return std::ranges::any_of(std::array{app, app + ".new", app + ".old", std::string(uninstaller_file_name)},
                             [&](const std::string& name) { return is_file_at(folder / name); });
}

bool is_recorded_install_folder(const fs::path& folder) {
  const auto recorded = recorded_install_location();
  return recorded && recorded->is_absolute() && same_folder(folded_case(normal_folder(*recorded)), folded_case(folder));
}

std::vector<fs::path> user_folders() {
  std::vector<fs::path> folders;
  const auto add = [&](const fs::path& folder) {
    if (folder.is_absolute()) folders.push_back(folder);
  };
  for (const char* variable : {"USERPROFILE", "HOME", "LOCALAPPDATA", "APPDATA"}) {
    if (const auto value = platform::get_env(variable); value && !value->empty()) add(text_to_path(*value));
  }
  for (const auto known : {KnownFolder::desktop, KnownFolder::programs, KnownFolder::local_app_data,
                           KnownFolder::roaming_app_data, KnownFolder::documents, KnownFolder::downloads}) {
    if (const auto folder = known_folder_path(known)) add(*folder);
  }
  if (const auto temp = platform::temp_folder()) add(*temp);
  return folders;
}

bool is_user_folder(const fs::path& folder, const std::vector<fs::path>& user_folders) {
  const auto candidate = folded_case(folder);
  if (path_parts(candidate).size() < 2 || !candidate.has_relative_path()) return true;  // a root
  return std::ranges::any_of(user_folders, [&](const fs::path& user_folder) {
    const auto own = folded_case(user_folder);
    return same_folder(candidate, own) || lies_inside(own, candidate);
  });
}

Result<void> check_install_folder(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    return fail("a pasta de instalação não pode conter caracteres nulos");
  if (text.find(';') != std::string_view::npos) return fail("a pasta de instalação não pode conter \";\"");
  if (text.find('%') != std::string_view::npos) return fail("a pasta de instalação não pode conter \"%\"");
  if (trim(text).size() != text.size())
    return fail("a pasta de instalação não pode começar nem terminar com espaços");
  const fs::path folder = text_to_path(text);
  if (!folder.is_absolute())
    return fail("a pasta de instalação precisa ser um caminho completo, a partir da unidade (C:\\…)");
  if (has_dot_names(folder)) return fail("a pasta de instalação não pode conter \".\" nem \"..\" no caminho");
  const auto shown = path_to_text(normal_folder(folder));
  if (is_users_own(folder))
    return fail(fmt::format("{} é uma pasta do sistema ou do usuário; escolha uma subpasta só para o Vantorin",
                            shown));
  switch (what_is_at(folder)) {
    // Nothing there: the installation creates it. Something that is not a folder: nothing of it can
    // be lost, since the installation then fails to create its folder and reports that.
    case Found::nothing:
    case Found::other: return {};
    case Found::folder: break;
    case Found::unknown: return fail(fmt::format("não consegui examinar a pasta {}", shown));
  }
  if (holds_app_files(folder)) return {};  // an earlier installation, whatever else it holds
  const auto entries = platform::list_folder(folder);
  if (!entries) return fail(fmt::format("não consegui ler a pasta {} ({})", shown, entries.error().chain()));
  if (!entries->empty())
    return fail(fmt::format("a pasta {} já contém outros arquivos; escolha uma pasta vazia, nova ou de uma "
                            "instalação do Vantorin",
                            shown));
  return {};
}

Result<fs::path> removable_install_folder(const fs::path& dir) {
  if (dir.empty()) return fail("nenhuma pasta de instalação indicada; " + nothing_removed);
  if (!dir.is_absolute())
    return fail(fmt::format("\"{}\" não é um caminho completo; {}", path_to_text(dir), nothing_removed));
  const fs::path folder = normal_folder(dir);
  const auto shown = path_to_text(folder);
  if (is_users_own(folder))
    return fail(fmt::format("{} é uma pasta do sistema ou do usuário, não uma instalação do Vantorin; {}", shown,
                            nothing_removed));
  // The folder the app's own uninstall entry names is the app's even when its programs are gone: the
  // removal deregisters it and deletes the folder only if nothing else is in it.
  const bool recorded = is_recorded_install_folder(folder);
  switch (what_is_at(folder)) {
    case Found::folder: break;
    case Found::nothing:
      if (recorded) return folder;
      return fail(fmt::format("{} não existe; {}", shown, nothing_removed));
    case Found::other: return fail(fmt::format("{} não é uma pasta; {}", shown, nothing_removed));
    case Found::unknown: return fail(fmt::format("não consegui examinar a pasta {}; {}", shown, nothing_removed));
  }
  if (!holds_app_files(folder) && !recorded)
    return fail(fmt::format("{} não parece uma instalação do Vantorin (sem vantorin.exe nem uninstall.exe); {}",
                            shown, nothing_removed));
  return folder;
}

}  // namespace vantorin::integration
