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
#include <set>

namespace vantorin::integration {

namespace fs = std::filesystem;

namespace {

const std::string nothing_removed = "nada foi removido";

// A file itself, not a link to one: a link could make any folder look like an installation.
bool is_file_at(const fs::path& path) {
  std::error_code ec;
  return platform::file_kind(path) == platform::FileKind::other && fs::is_regular_file(path, ec);
}

// A path with "." or ".." among its names: it would not name the folder it seems to.
bool has_dot_names(const fs::path& path) {
  return std::ranges::any_of(path, [](const fs::path& part) { return part == "." || part == ".."; });
}

bool is_users_own(const fs::path& folder) { return is_user_folder(folder, user_folders()); }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The forms that reach past the system's name rules ("\\?\…") or name a device ("\\.\…").
bool is_raw_form(std::string_view text) {
  return text.size() >= 4 && is_separator(text[0]) && is_separator(text[1]) && (text[2] == '?' || text[2] == '.') &&
         is_separator(text[3]);
}

// A name that Windows opens as something else: it drops a trailing dot or blank, and takes a device
// name (with any extension) for the device.
bool ends_in_dot_or_blank(std::string_view name) {
  return !name.empty() && (name.back() == '.' || name.back() == ' ');
}

bool is_device_name(std::string_view name) {
  std::string base = to_lower(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' &&
         base[3] <= '9';
}

// The names below the root (a drive, a share, "/").
std::vector<std::string> names_below_root(const fs::path& path) {
  std::vector<std::string> names;
  for (const auto& part : path.relative_path()) {
    if (!part.empty()) names.push_back(path_to_text(part));
  }
  return names;
}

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

const std::array<std::string, 4>& app_files_in_deletion_order() {
  static const std::array<std::string, 4> names{
      std::string(app_executable_name) + ".new",
      std::string(app_executable_name) + ".old",
      std::string(app_executable_name),
      std::string(uninstaller_file_name),
  };
  return names;
}

bool holds_app_files(const fs::path& folder) {
  const auto& names = app_files_in_deletion_order();
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return name != uninstaller_file_name && is_file_at(folder / name);
  });
}

bool holds_app_executable(const fs::path& folder) { return is_file_at(folder / std::string(app_executable_name)); }

bool holds_app_files_or_uninstaller(const fs::path& folder) {
  return std::ranges::any_of(app_files_in_deletion_order(),
                             [&](const std::string& name) { return is_file_at(folder / name); });
}

bool is_recorded_install_folder(const fs::path& folder) {
  const auto recorded = recorded_install_location();
  return recorded && platform::is_complete_path(*recorded) && opens_same_folder(*recorded, folder);
}

std::vector<fs::path> user_folders() {
  std::vector<fs::path> folders;
  const auto add = [&](const fs::path& folder) {
    if (platform::is_complete_path(folder)) folders.push_back(folder);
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
  const fs::path full = platform::full_path(folder);
  if (platform::is_root_folder(full) || !full.has_relative_path()) return true;
  const auto candidate = folded_case(full);
  const auto identity = platform::file_identity(full);
  // The user's folders and every folder above them (shared ones looked at once), by name and, where
  // both exist, by identity.
  std::set<std::string> seen;
  for (const auto& user_folder : user_folders) {
    for (fs::path own = platform::full_path(user_folder); !own.empty(); own = own.parent_path()) {
      const fs::path folded = folded_case(own);
      if (!seen.insert(path_to_text(folded)).second) break;
      if (same_folder(candidate, folded)) return true;
      if (identity && platform::file_identity(own) == identity) return true;
      if (own.parent_path() == own) break;
    }
  }
  return false;
}

Result<void> check_install_folder(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    return fail("a pasta de instalação não pode conter caracteres nulos");
  if (text.find(';') != std::string_view::npos) return fail("a pasta de instalação não pode conter \";\"");
  if (text.find('%') != std::string_view::npos) return fail("a pasta de instalação não pode conter \"%\"");
  if (trim(text).size() != text.size())
    return fail("a pasta de instalação não pode começar nem terminar com espaços");
  if (is_raw_form(text))
    return fail("a pasta de instalação não pode começar com \\\\?\\ nem \\\\.\\: essas formas passam por "
                "cima das regras de nomes do Windows; escreva o caminho comum (C:\\…)");
  const fs::path folder = text_to_path(text);
  if (!platform::is_complete_path(folder))
    return fail("a pasta de instalação precisa ser um caminho completo, a partir da unidade (C:\\…)");
  if (has_dot_names(folder)) return fail("a pasta de instalação não pode conter \".\" nem \"..\" no caminho");
  for (const auto& name : names_below_root(folder)) {
    // "Documentos::$INDEX_ALLOCATION" is an NTFS stream name: Windows opens the folder Documentos.
    if (name.find(':') != std::string::npos)
      return fail(fmt::format("a pasta de instalação não pode ter \":\" num nome (\"{}\"): o Windows o abriria "
                              "como um fluxo de dados de outra pasta",
                              name));
    if (ends_in_dot_or_blank(name))
      return fail(fmt::format("a pasta de instalação não pode ter um nome terminado em ponto ou espaço (\"{}\"): "
                              "o Windows o abriria como outra pasta",
                              name));
    if (is_device_name(name))
      return fail(fmt::format("a pasta de instalação não pode ter um nome reservado do Windows (\"{}\")", name));
  }
  const auto shown = path_to_text(normal_folder(folder));
  if (is_users_own(folder))
    return fail(fmt::format("{} é uma pasta do sistema ou do usuário; escolha uma subpasta só para o Vantorin",
                            shown));
  if (platform::file_kind(folder) == platform::FileKind::link)
    return fail(fmt::format("{} é um link para outro lugar; escolha uma pasta comum só para o Vantorin", shown));
  switch (what_is_at(folder)) {
    // Nothing there: the installation creates it. Something that is not a folder: nothing of it can
    // be lost, since the installation then fails to create its folder and reports that.
    case Found::nothing:
    case Found::other: return {};
    case Found::folder: break;
    case Found::unknown: return fail(fmt::format("não consegui examinar a pasta {}", shown));
  }
  // An earlier installation, whatever else it holds; also one whose removal stopped after deleting
  // vantorin.exe, which its uninstall entry still names.
  if (holds_app_files(folder) || is_recorded_install_folder(folder)) return {};
  const auto entries = platform::list_folder(folder);
  if (!entries) return fail(fmt::format("não consegui ler a pasta {} ({})", shown, entries.error().chain()));
  if (!entries->empty())
    return fail(fmt::format("a pasta {} já contém outros arquivos; escolha uma pasta vazia, nova ou de uma "
                            "instalação do Vantorin",
                            shown));
  return {};
}

namespace {

// Whether one of the user's folders, or a folder above one, is the folder with that identity.
bool is_users_own_identity(const platform::FileIdentity& identity) {
  for (const auto& user_folder : user_folders()) {
    for (fs::path own = platform::full_path(user_folder); !own.empty(); own = own.parent_path()) {
      if (platform::file_identity(own) == identity) return true;
      if (own.parent_path() == own) break;
    }
  }
  return false;
}

// An app file of the open folder, as the entry itself (a link of that name does not count).
bool holds_app_files_in(const platform::OpenFolder& opened) {
  const auto& names = app_files_in_deletion_order();
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    if (name == uninstaller_file_name) return false;
    const auto entry = platform::examine_entry(opened, text_to_path(name).native());
    return entry && entry->kind == platform::FileKind::other;
  });
}

Error changed_folder(const fs::path& folder, std::string_view how) {
  return make_error(fmt::format("a pasta {} mudou desde o início da instalação: {}; nada foi gravado nela",
                                path_to_text(normal_folder(folder)), how));
}

}  // namespace

Result<void> check_opened_install_folder(const fs::path& folder, const platform::OpenFolder& opened) {
  const auto changed = [&](std::string_view how) { return fail(changed_folder(folder, how)); };
  if (is_users_own_identity(opened.identity)) return changed("agora é uma pasta do sistema ou do usuário");
  const auto entries = platform::list_entries(opened);
  if (!entries) return changed(fmt::format("não consegui lê-la ({})", entries.error().chain()));
  if (entries->empty() || holds_app_files_in(opened) || is_recorded_install_folder(folder)) return {};
  return changed("agora contém outros arquivos");
}

Result<platform::OpenFolder> open_install_folder(const fs::path& folder) {
  if (auto made = platform::create_folders(folder); !made)
    return fail(context(fmt::format("criando {}", path_to_text(folder)), std::move(made).error()));
  auto opened = platform::open_folder(folder);
  if (!opened) {
    if (platform::file_kind(folder) == platform::FileKind::link)
      return fail(changed_folder(folder, "agora é um link para outro lugar"));
    return fail(context(fmt::format("abrindo {}", path_to_text(folder)), std::move(opened).error()));
  }
  if (auto same = check_opened_install_folder(folder, *opened); !same) return fail(std::move(same).error());
  return opened;
}

Result<fs::path> removable_install_folder(const fs::path& dir) {
  if (dir.empty()) return fail("nenhuma pasta de instalação indicada; " + nothing_removed);
  if (!platform::is_complete_path(dir))
    return fail(fmt::format("\"{}\" não é um caminho completo; {}", path_to_text(dir), nothing_removed));
  // The folder as the system opens it: what every later step (processes, PATH, deletion) works on.
  const fs::path folder = platform::full_path(dir);
  const auto shown = path_to_text(folder);
  if (is_users_own(folder))
    return fail(fmt::format("{} é uma pasta do sistema ou do usuário, não uma instalação do Vantorin; {}", shown,
                            nothing_removed));
  if (platform::file_kind(folder) == platform::FileKind::link)
    return fail(fmt::format("{} é um link, não uma pasta de instalação do Vantorin; o link e o destino ficam "
                            "intactos; {}",
                            shown, nothing_removed));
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
    return fail(fmt::format("{} não parece uma instalação do Vantorin (sem vantorin.exe); {}",
                            shown, nothing_removed));
  return folder;
}

}  // namespace vantorin::integration
