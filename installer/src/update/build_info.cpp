/*
 * Supplies the update server address, which the build must define, and this build's fix number
 * read from its text.
 */
#include "update/build_info.hpp"

#include "update/version.hpp"

#ifndef VANTORIN_UPDATE_BASE_URL
#error "VANTORIN_UPDATE_BASE_URL is set by the build"
#endif

namespace vantorin::update {

std::string_view update_base_url() { return VANTORIN_UPDATE_BASE_URL; }

std::uint64_t build_fix_number() { return fix_number_from_text(fix_text); }

}  // namespace vantorin::update
