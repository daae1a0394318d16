#pragma once
// Which addresses a newer setup program may be downloaded from: https only, so that what is started
// afterwards came over an authenticated connection. A build whose update server is http on the
// loopback address (a test build) also takes http on the loopback address.

#include <string>
#include <string_view>

namespace vantorin::update {

bool download_url_accepted(std::string_view url, std::string_view update_base_url);

// What curl may use for the download address, in its --proto form: "=https", or "=http,https" for
// a test build as above (the address itself checked by download_url_accepted).
std::string download_protocols(std::string_view update_base_url);

// What a redirect may lead to, in every build: curl cannot keep a redirect on one host, so a
// redirect to plain http is never followed.
inline constexpr std::string_view redirect_protocols = "=https";

// The refusal of an address that is not accepted.
inline constexpr std::string_view refused_download_url_text =
    "endereço de download recusado: só https é aceito";

}  // namespace vantorin::update
