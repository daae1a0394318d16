#pragma once
// The system's trust check of a signed file (Authenticode). Windows: WinVerifyTrust with the
// generic verification action, no user interface. The Linux stand-in: `osslsigncode verify`
// against the CA bundle named by VANTORIN_TRUST_CA, else the system's bundle.

#include "support/error.hpp"

#include <filesystem>

namespace vantorin::platform {

// Success only when the file's signature verifies and chains to a trusted root.
Result<void> verify_trust(const std::filesystem::path& file);

}  // namespace vantorin::platform
