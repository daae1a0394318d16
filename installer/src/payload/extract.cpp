#include "payload/extract.hpp"

#include "payload/embedded.hpp"
#include "payload/header.hpp"
#include "payload/zstd_stream.hpp"
#include "platform/files.hpp"
#include "platform/folder_files.hpp"
#include "platform/folder_handle.hpp"
#include "support/text.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <vector>

namespace vantorin::payload {

namespace fs = std::filesystem;
using platform::close_file;
using platform::create_folders;
using platform::EntryName;
using platform::OpenFolder;
using platform::OwnedFile;
using platform::write_all;

namespace {

constexpr std::string_view final_name = "vantorin.exe";

std::uint32_t update_crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  // zlib takes the length as a 32-bit count.
  while (!bytes.empty()) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    crc = static_cast<std::uint32_t>(::crc32(crc, bytes.data(), n));
    bytes = bytes.subspan(n);
  }
  return crc;
}

// Whole percent of `size`, rounded down and not capped; 0 when the size is 0.
std::int64_t whole_percent(std::uint64_t written, std::uint64_t size) {
  if (size == 0) return 0;
  return static_cast<std::int64_t>(static_cast<unsigned __int128>(written) * 100 / size);
}

struct Written {
  std::uint64_t bytes = 0;
  std::uint32_t crc = 0;
  bool past_size = false;  // the body held more than the header's size; the rest was not written
};

// Decompresses the body into `file` through one buffer, reporting whole percentages. A body that
// decompresses to more than the declared size is not the application: the extraction stops before
// writing past it, so such a container can neither fill the disk nor flood the page with events.
Result<Written> decompress_into(ZstdStream& stream, OwnedFile& file, std::uint64_t size,
                                std::int64_t& last_pct, const events::MaybeApp& app) {
  std::vector<std::uint8_t> buffer(extract_buffer_size, 0);
  Written written{.bytes = 0, .crc = static_cast<std::uint32_t>(::crc32(0, nullptr, 0))};
  for (;;) {
    auto n = read_decompressed(stream, buffer);
    if (!n) return fail(context("descomprimindo payload", std::move(n).error()));
    if (*n == 0) return written;
    if (*n > size - written.bytes) {
      written.past_size = true;
      return written;
    }
    const std::span<const std::uint8_t> chunk(buffer.data(), *n);
    if (auto w = write_all(file, chunk); !w)
      return fail(context("gravando vantorin.exe", std::move(w).error()));
    written.crc = update_crc32(written.crc, chunk);
    written.bytes += *n;
    const auto pct = whole_percent(written.bytes, size);
    if (pct != last_pct) {
      last_pct = pct;
      events::emit_progress(app, events::StepId::payload, static_cast<double>(pct));
    }
  }
}

EntryName name_of(std::string_view text) { return text_to_path(text).native(); }

// Gives the new file the final name, moving a previous executable aside first, every name reached
// relative to the folder's handle. A running executable can take a new name on Windows but cannot
// be deleted, so "vantorin.exe.old" may stay until a later extraction. A previous executable that
// can be neither moved aside nor deleted stops the swap. When the new file cannot take the final
// name, the previous executable goes back under it, so the installed application still starts; the
// error says which way it went.
Result<fs::path> swap_in(const OpenFolder& folder, const fs::path& install_dir) {
  const EntryName new_name = name_of(fmt::format("{}.new", final_name));
  const EntryName old_name = name_of(fmt::format("{}.old", final_name));
  const EntryName final_entry = name_of(final_name);
  const fs::path final_file = install_dir / final_name;
  (void)platform::delete_entry(folder, old_name);
  const bool had_previous = platform::examine_entry(folder, final_entry).has_value();
  bool moved_aside = false;
  if (had_previous) {
    auto aside = platform::rename_in_folder(folder, final_entry, old_name);
    if (!aside) {
      if (auto deleted = platform::delete_entry(folder, final_entry); !deleted && !deleted.error().is_not_found()) {
        return fail(context(fmt::format("substituindo {} ({})", path_to_text(final_file), aside.error().chain()),
                            std::move(deleted).error()));
      }
    }
    moved_aside = aside.has_value();
  }
  if (auto placed = platform::rename_in_folder(folder, new_name, final_entry); !placed) {
    std::string what = fmt::format("ativando {}", path_to_text(final_file));
    if (moved_aside) {
      if (auto restored = platform::rename_in_folder(folder, old_name, final_entry); restored) {
        what += fmt::format(" (o {} anterior foi restaurado)", final_name);
      } else {
        what += fmt::format(" (o {} anterior ficou em {}: {})", final_name,
                            path_to_text(install_dir / fs::path(old_name)), restored.error().chain());
      }
    }
    return fail(context(what, std::move(placed).error()));
  }
  (void)platform::delete_entry(folder, old_name);
  return final_file;
}

}  // namespace

Result<PayloadHeader> usable_header(std::span<const std::uint8_t> container) {
  auto header = parse_payload_header(container);
  if (!header) return fail(std::move(header).error());
  if (header->empty)
    return fail("este setup foi compilado sem o app embutido — gere-o com scripts/build-installer.ps1");
  return header;
}

Result<fs::path> extract_payload_into(std::span<const std::uint8_t> container, const OpenFolder& folder,
                                      const fs::path& install_dir, std::int64_t& last_pct,
                                      const events::MaybeApp& app) {
  auto header = usable_header(container);
  if (!header) return fail(std::move(header).error());
  const EntryName new_name = name_of(fmt::format("{}.new", final_name));
  const fs::path new_file = install_dir / fs::path(new_name);

  auto stream = open_zstd_stream(container.subspan(header->data_offset));
  if (!stream) return fail(context("abrindo stream zstd", std::move(stream).error()));
  // Made new in the folder that was opened: whatever had the name goes as itself first.
  auto file = platform::create_file_in(folder, new_name);
  if (!file)
    return fail(context(fmt::format("criando {}", path_to_text(new_file)), std::move(file).error()));

  // Whatever stops the extraction from here on, the file it was writing goes: no partial
  // "vantorin.exe.new" is left behind (a full disk, a broken body, a failed swap).
  auto extracted = [&]() -> Result<fs::path> {
    auto written = decompress_into(*stream, *file, header->size, last_pct, app);
    if (!written) return fail(std::move(written).error());
    // A close that fails may have lost buffered bytes: it fails the write like any other.
    if (auto closed = close_file(*file); !closed)
      return fail(context("gravando vantorin.exe", std::move(closed).error()));
    if (written->past_size || written->bytes != header->size || written->crc != header->crc32)
      return fail("integridade do payload falhou (crc32) — download/binário corrompido");
    return swap_in(folder, install_dir);
  }();
  if (!extracted) {
    if (file->native != -1) (void)close_file(*file);
    (void)platform::delete_entry(folder, new_name);
  }
  return extracted;
}

Result<fs::path> extract_payload_from(std::span<const std::uint8_t> container, const fs::path& install_dir,
                                      std::int64_t& last_pct, const events::MaybeApp& app) {
  if (auto header = usable_header(container); !header) return fail(std::move(header).error());
  auto folder = open_created_folder(install_dir);
  if (!folder) return fail(std::move(folder).error());
  return extract_payload_into(container, *folder, install_dir, last_pct, app);
}

Result<OpenFolder> open_created_folder(const fs::path& install_dir) {
  if (auto made = create_folders(install_dir); !made)
    return fail(context(fmt::format("criando {}", path_to_text(install_dir)), std::move(made).error()));
  auto folder = platform::open_folder(install_dir);
  if (!folder) return fail(context(fmt::format("abrindo {}", path_to_text(install_dir)), std::move(folder).error()));
  return folder;
}

Result<fs::path> extract_payload(const OpenFolder& folder, const fs::path& install_dir, std::int64_t& last_pct,
                                 const events::MaybeApp& app) {
  return extract_payload_into(embedded_payload(), folder, install_dir, last_pct, app);
}

}  // namespace vantorin::payload
