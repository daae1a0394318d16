#pragma once
// Values fixed when the setup program is built: which version it counts as its own for the update
// check, and where the maker's update server lives.

#include <cstdint>
#include <string_view>

namespace vantorin::update {

// The version this setup program compares offers against.
inline constexpr std::string_view app_version = "1.0.0";
// This build's fix number, as text.
inline constexpr std::string_view fix_text = "0";

// The update server's address without a trailing path; blank switches the update check off.
std::string_view update_base_url();

// This build's fix number: `fix_text` read as an unsigned decimal number, 0 when it does not read.
std::uint64_t build_fix_number();

}  // namespace vantorin::update
