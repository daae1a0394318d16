/*
 * Decides which download addresses are accepted and which protocols curl may use. It pulls the
 * scheme and host out of each address by plain text splitting. https with any host is accepted;
 * http is accepted only when both the download address and the update server are http on the
 * loopback address.
 */
#include "update/download_url.hpp"

#include <algorithm>

namespace vantorin::update {

namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

struct Address {
  std::string scheme;  // lower-case
  std::string host;    // lower-case; an IPv6 address keeps its brackets
};

Address split_address(std::string_view url) {
  const std::size_t separator = url.find("://");
  if (separator == std::string_view::npos) return {};
  std::string_view authority = url.substr(separator + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    host = close == std::string_view::npos ? std::string_view() : authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return {ascii_lower(url.substr(0, separator)), ascii_lower(host)};
}

// 127.0.0.0/8 in dotted form, ::1 or localhost.
bool is_loopback(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  int parts = 0;
  std::size_t pos = 0;
  // Each dot-separated part must be one to three digits and at most 255, the first must be 127,
  // and there must be exactly four parts, so "127.1" and "127.0.0.1." both fail.
  while (pos <= host.size()) {
    const std::size_t end = std::min(host.find('.', pos), host.size());
    const std::string_view part = host.substr(pos, end - pos);
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) {
          return c >= '0' && c <= '9';
        })) {
      return false;
    }
    const int value = std::stoi(std::string(part));
    if (value > 255 || (parts == 0 && value != 127)) return false;
    ++parts;
    pos = end + 1;
  }
  return parts == 4;
}

bool loopback_http(const Address& address) { return address.scheme == "http" && is_loopback(address.host); }

}  // namespace

bool download_url_accepted(std::string_view url, std::string_view update_base_url) {
  const Address address = split_address(url);
  if (address.host.empty()) return false;
  if (address.scheme == "https") return true;
  return loopback_http(address) && loopback_http(split_address(update_base_url));
}

std::string download_protocols(std::string_view update_base_url) {
  return loopback_http(split_address(update_base_url)) ? "=http,https" : "=https";
}

}  // namespace vantorin::update
