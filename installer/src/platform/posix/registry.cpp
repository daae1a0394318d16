// The registry stand-in: one JSON file per user,
//   {"HKCU": {"<key path>": {"<value name>": {"type": <REG_* number>, "data": "<hex bytes>"}}},
//    "HKLM": {…}}
// Key paths and value names compare without regard to case, as on Windows. A key exists when the
// file names it, or names a key below it (as a parent key exists on Windows). Every change reads the
// file, changes it and renames a new file over it, all under an exclusive lock on "<file>.lock";
// a file that cannot be parsed is reported and never overwritten. The file is parsed to a bounded
// depth, so that nothing which walks the document (a copy, a comparison, a dump) recurses deeper.

#include "platform/registry.hpp"
#include "platform/registry_handle.hpp"

#include "platform/environment.hpp"
#include "platform/os_error.hpp"
#include "platform/files.hpp"
#include "platform/posix/descriptor.hpp"
#include "platform/posix/user_profile.hpp"
#include "support/text.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <utility>

namespace vantorin::platform {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* section_name(RegistryRoot root) {
  return root == RegistryRoot::local_machine ? "HKLM" : "HKCU";
}

Result<fs::path> registry_file() {
  if (auto file = get_env("VANTORIN_REGISTRY_FILE"); file && !file->empty()) return text_to_path(*file);
  auto profile = user_profile_folder();
  if (!profile) return std::unexpected(profile.error());
  return *profile / ".vantorin-registry.json";
}

// Arrays and objects nested deeper than this make the file unparsable. The registry's own shape is
// four levels deep (section, key, value, its members); the rest leaves room for what others add.
constexpr int max_document_depth = 64;

Error unreadable(const fs::path& file, std::string reason) {
  return context(fmt::format("lendo o registro {}", path_to_text(file)), make_error(std::move(reason)));
}

bool is_hex_text(const std::string& text) {
  if (text.size() % 2 != 0) return false;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Whether the document has the registry file's shape, so that every later step can rely on it.
bool well_formed(const json& doc) {
  if (!doc.is_object()) return false;
  for (const char* name : {"HKCU", "HKLM"}) {
    if (!doc.contains(name)) continue;
    const json& section = doc.at(name);
    if (!section.is_object()) return false;
    for (const auto& [path, values] : section.items()) {
      if (!values.is_object()) return false;
      for (const auto& [value_name, value] : values.items()) {
        if (!value.is_object() || !value.contains("type") || !value.contains("data")) return false;
        const json& type = value.at("type");
        if (!type.is_number_unsigned() || type.get<std::uint64_t>() > 0xFFFFFFFFu) return false;
        if (!value.at("data").is_string() || !is_hex_text(value.at("data").get<std::string>())) {
          return false;
        }
      }
    }
  }
  return true;
}

// The registry document; a missing file is an empty registry.
Result<json> load(const fs::path& file) {
  auto bytes = read_file_bytes(file);
  if (!bytes) {
    if (bytes.error().is_not_found()) return json::object();
    return fail(context(fmt::format("lendo o registro {}", path_to_text(file)), bytes.error()));
  }
  // The parser itself does not recurse; what lies past the limit is discarded as it is read, and
  // the file counts as unparsable.
  bool too_deep = false;
  const auto within_depth = [&too_deep](int depth, json::parse_event_t, json&) {
    if (depth <= max_document_depth) return true;
    too_deep = true;
    return false;
  };
  json doc = json::parse(*bytes, within_depth, /*allow_exceptions=*/false);
  if (too_deep) {
    return fail(unreadable(file, fmt::format("JSON aninhado além de {} níveis", max_document_depth)));
  }
  if (doc.is_discarded()) return fail(unreadable(file, "JSON inválido"));
  if (!well_formed(doc)) return fail(unreadable(file, "formato de registro inválido"));
  return doc;
}

// Replaces the file with the document: a new file beside it, renamed over the old one.
Result<> store(const fs::path& file, const json& doc) {
  const std::string bytes = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  fs::path temp = file;
  temp += fmt::format(".tmp-{}", ::getpid());
  Result<> written;
  {
    OwnedFile out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.native < 0) return fail(last_os_error());
    written = write_all(out, bytes);
    if (written && ::fsync(descriptor_of(out)) != 0) written = fail(last_os_error());
  }
  if (written && ::rename(temp.c_str(), file.c_str()) != 0) written = fail(last_os_error());
  if (!written) ::unlink(temp.c_str());
  return written;
}

// Reads, changes and stores the document under the exclusive lock. A change that fails stores
// nothing.
template <class Change>
Result<> modify(Change&& change) {
  auto file = registry_file();
  if (!file) return std::unexpected(file.error());
  fs::path lock_path = *file;
  lock_path += ".lock";
  const OwnedFile lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.native < 0) return fail(last_os_error());
  while (::flock(descriptor_of(lock), LOCK_EX) != 0) {
    if (errno != EINTR) return fail(last_os_error());
  }
  auto doc = load(*file);
  if (!doc) return std::unexpected(doc.error());
  const json before = *doc;
  if (auto changed = change(*doc); !changed) return changed;
  // Nothing to write (a key that exists already, as RegCreateKeyExW opens it): the file stays as
  // it is, and a store that cannot be written does not fail the call.
  if (*doc == before) return {};
  return store(*file, *doc);
}

Result<json> current_document() {
  auto file = registry_file();
  if (!file) return std::unexpected(file.error());
  return load(*file);
}

bool same_name(std::string_view a, std::string_view b) { return to_lower(a) == to_lower(b); }

// The entry of `object` whose name equals `name` without regard to case.
json::iterator find_named(json& object, std::string_view name) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (same_name(it.key(), name)) return it;
  }
  return object.end();
}

json& section_of(json& doc, RegistryRoot root) {
  json& section = doc[section_name(root)];
  if (!section.is_object()) section = json::object();
  return section;
}

bool has_key_below(const json& section, std::string_view path) {
  const std::string prefix = to_lower(path) + "\\";
  for (const auto& [name, values] : section.items()) {
    if (to_lower(name).starts_with(prefix)) return true;
  }
  return false;
}

bool key_exists(json& section, std::string_view path) {
  return find_named(section, path) != section.end() || has_key_below(section, path);
}

// The value object of an existing key, made explicit when the key only exists as a parent.
json* key_values(json& doc, const RegistryKey& key) {
  json& section = section_of(doc, key.root);
  if (auto it = find_named(section, key.path); it != section.end()) return &it.value();
  if (!has_key_below(section, key.path)) return nullptr;
  return &(section[key.path] = json::object());
}

std::string to_hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 0xF];
  }
  return text;
}

std::vector<std::uint8_t> from_hex(const std::string& text) {
  const auto digit = [](char c) {
    return static_cast<std::uint8_t>(std::isdigit(static_cast<unsigned char>(c))
                                         ? c - '0'
                                         : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  };
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) << 4 | digit(text[i + 1])));
  }
  return bytes;
}

RegistryKey make_key(RegistryRoot root, std::string_view path, bool writable) {
  RegistryKey key;
  key.root = root;
  key.path = std::string(path);
  key.writable = writable;
  return key;
}

}  // namespace

void close_registry_handle(void*) {}

Result<RegistryKey> open_key(RegistryRoot root, std::string_view path, RegistryAccess access) {
  auto doc = current_document();
  if (!doc) return std::unexpected(doc.error());
  if (!key_exists(section_of(*doc, root), path)) return fail(os_error(ENOENT));
  return make_key(root, path, access == RegistryAccess::read_write);
}

Result<RegistryKey> create_key(RegistryRoot root, std::string_view path) {
  if (path.empty()) return fail(os_error(EINVAL));
  auto made = modify([&](json& doc) -> Result<> {
    json& section = section_of(doc, root);
    if (find_named(section, path) == section.end()) section[std::string(path)] = json::object();
    return {};
  });
  if (!made) return std::unexpected(made.error());
  return make_key(root, path, true);
}

Result<std::optional<RegistryValue>> read_value(const RegistryKey& key, std::string_view name) {
  auto doc = current_document();
  if (!doc) return std::unexpected(doc.error());
  json* values = key_values(*doc, key);
  if (!values) return fail(os_error(ENOENT));
  const auto it = find_named(*values, name);
  if (it == values->end()) return std::nullopt;
  return RegistryValue{it.value().at("type").get<std::uint32_t>(),
                       from_hex(it.value().at("data").get<std::string>())};
}

Result<> write_value(const RegistryKey& key, std::string_view name, const RegistryValue& value) {
  if (!key.writable) return fail(os_error(EACCES));
  return modify([&](json& doc) -> Result<> {
    json* values = key_values(doc, key);
    if (!values) return fail(os_error(ENOENT));
    const json stored = {{"type", value.type}, {"data", to_hex(value.data)}};
    // A value that exists keeps the spelling of its name.
    if (auto it = find_named(*values, name); it != values->end()) it.value() = stored;
    else (*values)[std::string(name)] = stored;
    return {};
  });
}

Result<> delete_value(const RegistryKey& key, std::string_view name) {
  if (!key.writable) return fail(os_error(EACCES));
  return modify([&](json& doc) -> Result<> {
    json* values = key_values(doc, key);
    if (!values) return fail(os_error(ENOENT));
    const auto it = find_named(*values, name);
    if (it == values->end()) return fail(os_error(ENOENT));
    values->erase(it);
    return {};
  });
}

Result<> delete_tree(RegistryRoot root, std::string_view path) {
  // An empty path would mean every key of the hive.
  if (path.empty()) return fail(os_error(EINVAL));
  return modify([&](json& doc) -> Result<> {
    json& section = section_of(doc, root);
    const std::string lower = to_lower(path);
    std::vector<std::string> doomed;
    for (const auto& [name, values] : section.items()) {
      const std::string candidate = to_lower(name);
      if (candidate == lower || candidate.starts_with(lower + "\\")) doomed.push_back(name);
    }
    if (doomed.empty()) return fail(os_error(ENOENT));
    for (const auto& name : doomed) section.erase(name);
    return {};
  });
}

}  // namespace vantorin::platform
