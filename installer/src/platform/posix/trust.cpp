/*
 * Checks a file's signature by running osslsigncode verify against a CA bundle taken from
 * VANTORIN_TRUST_CA, else the system bundle. The tool's output is captured under
 * verdict_output_limit. Success needs both exit code 0 and output that stayed within the limit. On
 * any other outcome, the last non-blank line of stderr becomes the failure message, or the last
 * one of stdout when stderr has none.
 */
#include "platform/trust.hpp"

#include "platform/child_process.hpp"
#include "platform/environment.hpp"
#include "platform/program_lookup.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::platform {
namespace {

constexpr const char* system_ca_bundle = "/etc/ssl/certs/ca-certificates.crt";
// osslsigncode reports a few dozen lines; one that writes more is ended, and its file refused.
constexpr std::size_t verdict_output_limit = 64 * 1024;

// The last non-blank line osslsigncode wrote: its verdict.
std::string last_line(std::string_view output) {
  std::string_view last;
  // Lines are trimmed and blank ones skipped. For example, "bad\n  \n" gives the lines "bad" and a
  // blank one, so "bad" is returned. Output with no newline is one line.
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    if (auto line = trim(output.substr(start, end - start)); !line.empty()) last = line;
    start = end + 1;
  }
  return sanitize_utf8(last);
}

}  // namespace

Result<void> verify_trust(const std::filesystem::path& file) {
  const auto tool = find_system_program("osslsigncode");
  if (!tool) return fail("osslsigncode não encontrado");
  const std::string ca = get_env("VANTORIN_TRUST_CA").value_or(system_ca_bundle);
  auto run = run_captured(*tool, {"verify", "-CAfile", ca, "-in", file.string()},
                          {verdict_output_limit, verdict_output_limit, std::nullopt});
  if (!run) return fail(context("osslsigncode", std::move(run).error()));
  // A zero exit code is still refused when the output went over the limit.
  if (run->exit_code == 0 && !run->too_large) return {};
  std::string verdict = last_line(run->err);
  if (verdict.empty()) verdict = last_line(run->out);
  return fail(fmt::format("assinatura não verificada: {}", verdict));
}

}  // namespace vantorin::platform
