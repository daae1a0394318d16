#include "payload/embedded_file.hpp"

#include "payload/embedded.hpp"
#include "platform/os_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace vantorin::payload {

EmbeddedFile::~EmbeddedFile() {
  if (native >= 0) ::close(static_cast<int>(native));
}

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

std::optional<EmbeddedFile> open_embedded_file() {
  const auto container = embedded_payload();
  Search search{reinterpret_cast<std::uintptr_t>(container.data()), container.size(), {}};
  ::dl_iterate_phdr(find_in_program, &search);
  if (!search.offset) return std::nullopt;
  // The running program's file, even when its path has since been renamed or deleted.
  const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return EmbeddedFile(fd, *search.offset);
}

Result<std::size_t> read_embedded_file(const EmbeddedFile& file, std::uint64_t at,
                                       std::span<std::uint8_t> out) {
  std::size_t total = 0;
  while (total < out.size()) {
    const ssize_t n = ::pread(static_cast<int>(file.native), out.data() + total, out.size() - total,
                              static_cast<off_t>(file.offset + at + total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(platform::last_os_error());
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

}  // namespace vantorin::payload
