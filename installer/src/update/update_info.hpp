#pragma once
// A newer setup program offered by the update server, and how the update manifest is read.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorin::update {

struct UpdateInfo {
  std::string version;  // the manifest's text, untrimmed
  std::uint64_t fix = 0;
  std::string url;
  std::string sha256;
  std::optional<std::string> notes;
  bool operator==(const UpdateInfo&) const = default;
};

// {"version", "fix", "url", "sha256", "notes"} in this order; notes null when absent.
nlohmann::ordered_json to_json(const UpdateInfo& info);

// The offer in a manifest body, when the body is one JSON object (white space around it only) with
// a string "version" newer than (current_version, current_fix) and string "url" and "sha256" that
// are not blank.
std::optional<UpdateInfo> offer_from_manifest(std::string_view body, std::string_view current_version,
                                              std::uint64_t current_fix);

}  // namespace vantorin::update
