/*
 * Lets the embedded container be read from the program's file on disk rather than from the loaded
 * image. open_embedded_file finds where the container's bytes lie in the image, turns their
 * address relative to the image base into a file offset through the section table, and opens the
 * module's own file for reading. read_embedded_file then reads from that offset plus a position
 * inside the container, and the destructor closes the handle unless it is -1.
 */
#include "payload/embedded_file.hpp"

#include "payload/embedded.hpp"
#include "platform/os_error.hpp"

#include <windows.h>

#include <algorithm>
#include <string>

namespace vantorin::payload {

EmbeddedFile::~EmbeddedFile() {
  if (native != -1) ::CloseHandle(reinterpret_cast<HANDLE>(native));
}

namespace {

// The file offset of the image's bytes at `rva`, from the section table of the loaded image.
std::optional<std::uint64_t> file_offset_in_image(const std::uint8_t* base, std::uint64_t rva,
                                                  std::uint64_t size) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return std::nullopt;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return std::nullopt;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const std::uint64_t start = section->VirtualAddress;
    // The whole span must fit in the section's raw data, since bytes past SizeOfRawData have none
    // in the file; with rva 0x3010, section address 0x3000 and PointerToRawData 0x2400, the offset
    // is 0x2410.
    if (rva >= start && rva + size <= start + section->SizeOfRawData) {
      return rva - start + section->PointerToRawData;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<EmbeddedFile> open_embedded_file() {
  const auto container = embedded_payload();
  const auto* base = reinterpret_cast<const std::uint8_t*>(::GetModuleHandleW(nullptr));
  // A container below the image base would give a negative relative address.
  if (base == nullptr || container.data() < base) return std::nullopt;
  const auto offset = file_offset_in_image(
      base, static_cast<std::uint64_t>(container.data() - base), container.size());
  if (!offset) return std::nullopt;

  std::wstring path(MAX_PATH, L'\0');
  // A result equal to the buffer's size means the path was cut short, so the buffer doubles until
  // the path fits.
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::nullopt;
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Others may go on reading, renaming or deleting the file, as they could before.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return EmbeddedFile(reinterpret_cast<std::intptr_t>(handle), *offset);
}

Result<std::size_t> read_embedded_file(const EmbeddedFile& file, std::uint64_t at,
                                       std::span<std::uint8_t> out) {
  std::size_t total = 0;
  while (total < out.size()) {
    // The position travels in the OVERLAPPED structure on each call, so no file pointer is kept
    // between reads.
    const std::uint64_t position = file.offset + at + total;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(position);
    where.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD n = 0;
    // Each call asks for at most 1 GiB, which fits the DWORD count ReadFile takes.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - total, 1u << 30));
    if (!::ReadFile(reinterpret_cast<HANDLE>(file.native), out.data() + total, want, &n, &where)) {
      // The end of the file stops the loop, so the count can be less than the span's size.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return fail(platform::last_os_error());
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

}  // namespace vantorin::payload
