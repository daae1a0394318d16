/*
 * Builds Authenticode test material: a minimal x64 PE image, a short-lived CA with a code-signing
 * certificate, and signed copies of files. system_tool finds openssl and osslsigncode in the
 * system's own folders. run_tool runs them with captured output and turns any failure into an
 * exception, so a helper stops at its first failing step. make_test_signing_ca must run before
 * sign_with_test_ca, which reads the certificate and key it writes.
 */
#include "testing/code_signing.hpp"

#include "platform/child_process.hpp"
#include "platform/program_lookup.hpp"
#include "testing/sandbox.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vantorin::testing {

namespace fs = std::filesystem;

namespace {

// Copies the value's bytes in host order to offset `at`; the caller keeps at + sizeof(T) within
// the image.
template <class T>
void put(std::vector<char>& image, std::size_t at, T value) {
  std::memcpy(image.data() + at, &value, sizeof(T));  // little-endian, as PE wants
}

}  // namespace

// Searches the system folders rather than a test's override, and returns the first entry that is a
// program file.
fs::path system_tool(std::string_view name) {
  for (const auto& folder : platform::system_program_folders()) {
    auto candidate = folder / platform::system_program_file_name(name);
    if (platform::is_program_file(candidate)) return candidate;
  }
  throw std::runtime_error(std::string(name) + " not found");
}

namespace {

void run_tool(const char* name, std::vector<std::string> args) {
  const std::optional<fs::path> tool = system_tool(name);
  if (!tool) throw std::runtime_error(std::string(name) + " not found");
  // Each stream is capped at 1 << 20 bytes (1 MiB); going past it sets too_large, which is treated
  // as a failure below.
  auto run = platform::run_captured(*tool, args, {1 << 20, 1 << 20, std::nullopt});
  if (!run) throw std::runtime_error(std::string(name) + ": " + run.error().chain());
  if (run->too_large) throw std::runtime_error(std::string(name) + " wrote more than 1 MiB");
  // stderr and stdout are joined into the message, so the tool's own reason shows in the test
  // failure.
  if (run->exit_code != 0) throw std::runtime_error(std::string(name) + " failed: " + run->err + run->out);
}

}  // namespace

void write_minimal_pe(const fs::path& path) {
  // 0x400 bytes: the headers fill the first 0x200 and the one section's raw data the second.
  std::vector<char> image(0x400, 0);
  image[0] = 'M', image[1] = 'Z';
  // The field at 0x3C points to the PE signature at 0x40; the COFF header follows at 0x44.
  put<std::uint32_t>(image, 0x3c, 0x40);  // where the PE header starts
  std::memcpy(image.data() + 0x40, "PE\0\0", 4);
  // COFF header: x64, one section, optional header of 0xF0 bytes, executable image.
  put<std::uint16_t>(image, 0x44, 0x8664);
  put<std::uint16_t>(image, 0x46, 1);
  put<std::uint16_t>(image, 0x54, 0xF0);
  // 0x22 is executable image plus large-address-aware.
  put<std::uint16_t>(image, 0x56, 0x22);
  // Optional header (PE32+).
  const std::size_t opt = 0x58;
  // 0x20B marks a PE32+ optional header, whose image base and stack and heap sizes are 64-bit.
  put<std::uint16_t>(image, opt, 0x20B);
  put<std::uint32_t>(image, opt + 4, 0x200);      // size of code
  put<std::uint32_t>(image, opt + 16, 0x1000);    // entry point
  put<std::uint32_t>(image, opt + 20, 0x1000);    // base of code
  put<std::uint64_t>(image, opt + 24, 0x140000000);
  put<std::uint32_t>(image, opt + 32, 0x1000);    // section alignment
  put<std::uint32_t>(image, opt + 36, 0x200);     // file alignment
  put<std::uint16_t>(image, opt + 40, 6);         // OS version
  put<std::uint16_t>(image, opt + 48, 6);         // subsystem version
  put<std::uint32_t>(image, opt + 56, 0x2000);    // size of image
  put<std::uint32_t>(image, opt + 60, 0x200);     // size of headers
  put<std::uint16_t>(image, opt + 68, 3);         // console subsystem
  // DLL characteristics 0x160: high-entropy ASLR, dynamic base and NX compatible.
  put<std::uint16_t>(image, opt + 70, 0x160);
  put<std::uint64_t>(image, opt + 72, 0x100000);  // stack reserve, commit, heap reserve, commit
  put<std::uint64_t>(image, opt + 80, 0x1000);
  put<std::uint64_t>(image, opt + 88, 0x100000);
  put<std::uint64_t>(image, opt + 96, 0x1000);
  put<std::uint32_t>(image, opt + 108, 16);       // data directories
  // The one section.
  const std::size_t section = opt + 0xF0;
  std::memcpy(image.data() + section, ".text", 5);
  // Virtual size 0x200 at address 0x1000 and raw size 0x200 at file offset 0x200, so file byte
  // 0x200 maps to the entry point RVA 0x1000.
  put<std::uint32_t>(image, section + 8, 0x200);
  put<std::uint32_t>(image, section + 12, 0x1000);
  put<std::uint32_t>(image, section + 16, 0x200);
  put<std::uint32_t>(image, section + 20, 0x200);
  // Code, executable and readable.
  put<std::uint32_t>(image, section + 36, 0x60000020);
  // 0xC3 is the x64 ret instruction and makes up the whole program body.
  image[0x200] = static_cast<char>(0xC3);
  write_file(path, std::string_view(image.data(), image.size()));
}

TestSigningCa make_test_signing_ca(const fs::path& folder) {
  fs::create_directories(folder);
  TestSigningCa ca{folder / "ca.pem", folder / "signer.pem", folder / "signer.key"};
  const std::string ca_key = (folder / "ca.key").string();
  const std::string request = (folder / "signer.csr").string();
  const std::string extensions =
      write_file(folder / "signer.ext",
                 "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                 "extendedKeyUsage=codeSigning\n")
          .string();
  // A self-signed CA valid for 2 days, its key left unencrypted by -nodes and marked as a CA that
  // may sign certificates.
  run_tool("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out",
                       ca.ca_certificate.string(), "-days", "2", "-subj", "/CN=Vantorin Test CA",
                       "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign"});
  // A fresh signer key and a certificate request for it.
  run_tool("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", ca.signer_key.string(),
                       "-out", request, "-subj", "/CN=Vantorin Test Signer"});
  // The CA issues the signer certificate with the extensions file, which limits it to code signing
  // and keeps it from acting as a CA.
  run_tool("openssl", {"x509", "-req", "-in", request, "-CA", ca.ca_certificate.string(), "-CAkey",
                       ca_key, "-CAcreateserial", "-out", ca.signer_certificate.string(), "-days",
                       "2", "-extfile", extensions});
  return ca;
}

void sign_with_test_ca(const TestSigningCa& ca, const fs::path& in, const fs::path& out) {
  // Signs with the signer certificate and key; the CA certificate is not passed here, only the one
  // it issued.
  run_tool("osslsigncode", {"sign", "-certs", ca.signer_certificate.string(), "-key",
                            ca.signer_key.string(), "-in", in.string(), "-out", out.string()});
}

}  // namespace vantorin::testing
