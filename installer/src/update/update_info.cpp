#include "update/update_info.hpp"

#include "support/text.hpp"
#include "update/version.hpp"

namespace vantorin::update {

using nlohmann::json;

nlohmann::ordered_json to_json(const UpdateInfo& info) {
  nlohmann::ordered_json out;
  out["version"] = info.version;
  out["fix"] = info.fix;
  out["url"] = info.url;
  out["sha256"] = info.sha256;
  out["notes"] = info.notes ? nlohmann::ordered_json(*info.notes) : nlohmann::ordered_json(nullptr);
  return out;
}

namespace {

const json* string_member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? &*it : nullptr;
}

// A string that is more than white space: an offer without an address or a digest cannot be applied.
const json* filled_string_member(const json& object, const char* key) {
  const json* member = string_member(object, key);
  return member && !trim(member->get_ref<const std::string&>()).empty() ? member : nullptr;
}

// Only a non-negative integer that fits 64 bits counts; anything else (3.0, "3", -1) is 0.
std::uint64_t fix_member(const json& object) {
  const auto it = object.find("fix");
  return it != object.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

}  // namespace

std::optional<UpdateInfo> offer_from_manifest(std::string_view body, std::string_view current_version,
                                              std::uint64_t current_fix) {
  // The default parse rejects anything but white space after the document.
  const json manifest = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!manifest.is_object()) return std::nullopt;
  const json* version = string_member(manifest, "version");
  if (!version) return std::nullopt;
  UpdateInfo info;
  info.version = version->get<std::string>();
  info.fix = fix_member(manifest);
  if (!is_newer(info.version, info.fix, current_version, current_fix)) return std::nullopt;
  const json* url = filled_string_member(manifest, "url");
  const json* sha256 = filled_string_member(manifest, "sha256");
  if (!url || !sha256) return std::nullopt;
  info.url = url->get<std::string>();
  info.sha256 = sha256->get<std::string>();
  if (const json* notes = string_member(manifest, "notes")) info.notes = notes->get<std::string>();
  return info;
}

}  // namespace vantorin::update
