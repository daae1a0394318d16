#include "platform/program_file.hpp"

#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace vantorin::platform {

namespace {

struct Search {
  std::uintptr_t address;
  std::size_t size;
  std::optional<std::uint64_t> offset;
};

// The program itself is the first object dl_iterate_phdr reports: its loaded segments give the
// file offset of an address inside them.
int find_in_program(dl_phdr_info* info, std::size_t, void* data) {
  auto& search = *static_cast<Search*>(data);
  const std::uintptr_t vaddr = search.address - info->dlpi_addr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    if (vaddr >= segment.p_vaddr && vaddr + search.size <= segment.p_vaddr + segment.p_filesz) {
      search.offset = vaddr - segment.p_vaddr + segment.p_offset;
    }
  }
  return 1;  // the program only
}

}  // namespace

std::optional<ProgramFilePlace> open_program_file_at(std::span<const std::uint8_t> bytes) {
  Search search{reinterpret_cast<std::uintptr_t>(bytes.data()), bytes.size(), {}};
  ::dl_iterate_phdr(find_in_program, &search);
  if (!search.offset) return std::nullopt;
  // The running program's file, even when its path has since been renamed or deleted.
  OwnedFile file(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
  if (file.native < 0) return std::nullopt;
  return ProgramFilePlace{std::move(file), *search.offset};
}

}  // namespace vantorin::platform
