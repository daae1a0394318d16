/*
 * Finds where bytes embedded in this running program lie in its executable file, and opens that
 * file for reading. The bytes' distance from the load address is their RVA. The section headers
 * map that RVA to a file offset. The result pairs a read handle on the executable with that
 * offset, and a failure at any step gives no result.
 */
#include "platform/program_file.hpp"

#include "platform/processes.hpp"
#include "platform/windows/owned_handle.hpp"

#include <windows.h>

namespace vantorin::platform {

namespace {

// The file offset of the image's bytes at `rva`, from the section table of the loaded image.
std::optional<std::uint64_t> file_offset_in_image(const std::uint8_t* base, std::uint64_t rva,
                                                  std::uint64_t size) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // Both signatures are checked before the section table is read.
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return std::nullopt;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return std::nullopt;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const std::uint64_t start = section->VirtualAddress;
    // The whole range must lie within one section's raw data. Example: a section at 0x2000 with
    // 0x1000 raw bytes at file offset 0x600 maps RVA 0x2100 to 0x700.
    if (rva >= start && rva + size <= start + section->SizeOfRawData) {
      return rva - start + section->PointerToRawData;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ProgramFilePlace> open_program_file_at(std::span<const std::uint8_t> bytes) {
  // The executable's module handle is its load address.
  const auto* base = reinterpret_cast<const std::uint8_t*>(::GetModuleHandleW(nullptr));
  // Bytes below the image base cannot belong to the image.
  if (base == nullptr || bytes.data() < base) return std::nullopt;
  const auto offset =
      file_offset_in_image(base, static_cast<std::uint64_t>(bytes.data() - base), bytes.size());
  if (!offset) return std::nullopt;

  const auto path = current_executable();
  if (!path) return std::nullopt;
  // Others may go on reading, renaming or deleting the file, as they could before.
  const HANDLE handle =
      ::CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return ProgramFilePlace{owned_file(handle), *offset};
}

}  // namespace vantorin::platform
