#pragma once
// Authenticode test material for the Linux stand-in's trust check: a tiny PE file, a throw-away CA
// made with openssl and files signed with osslsigncode under it.

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorin::testing {

// The smallest PE image osslsigncode signs: headers and one section holding "ret".
void write_minimal_pe(const std::filesystem::path& path);

// A program of the system's own folders, whatever a test did to the lookup. Throws when missing.
std::filesystem::path system_tool(std::string_view name);

struct TestSigningCa {
  std::filesystem::path ca_certificate;    // PEM: the bundle to trust
  std::filesystem::path signer_certificate;
  std::filesystem::path signer_key;
};

// A CA and a code-signing certificate it issued, in `folder`. Throws when openssl fails.
TestSigningCa make_test_signing_ca(const std::filesystem::path& folder);

// Signs `in` into `out`. Throws when osslsigncode fails.
void sign_with_test_ca(const TestSigningCa& ca, const std::filesystem::path& in,
                       const std::filesystem::path& out);

}  // namespace vantorin::testing
