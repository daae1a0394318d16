#include "payload/extract.hpp"

#include "payload/embedded.hpp"
#include "payload/header.hpp"
#include "payload/zstd_stream.hpp"
#include "platform/files.hpp"
#include "platform/replace_file.hpp"
#include "support/text.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <vector>

namespace vantorin::payload {

namespace fs = std::filesystem;
using platform::close_file;
using platform::create_folders;
using platform::create_output_file;
using platform::delete_file;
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

// Gives the new file the final name, moving a previous executable aside first. A running
// executable can take a new name on Windows but cannot be deleted, so "vantorin.exe.old" may stay
// until a later extraction. A previous executable that can be neither moved aside nor deleted
// stops the swap. When the new file cannot take the final name, the previous executable goes back
// under it, so the installed application still starts; the error says which way it went.
Result<fs::path> swap_in(const fs::path& new_file, const fs::path& final_file, const fs::path& old_file) {
  using platform::ReplaceError;
  using platform::Transfer;
  auto replaced = platform::replace_with_backup(new_file, final_file, old_file, Transfer::move);
  if (!replaced && replaced.error().stage == ReplaceError::Stage::aside) {
    if (auto deleted = delete_file(final_file); !deleted) {
      return fail(context(fmt::format("substituindo {} ({})", path_to_text(final_file),
                                      replaced.error().error.chain()),
                          std::move(deleted).error()));
    }
    replaced = platform::replace_with_backup(new_file, final_file, old_file, Transfer::move);
  }
  if (!replaced) {
    ReplaceError& failure = replaced.error();
    std::string what = fmt::format("ativando {}", path_to_text(final_file));
    if (failure.restore_error) {
      what += fmt::format(" (o {} anterior ficou em {}: {})", final_name, path_to_text(old_file),
                          failure.restore_error->chain());
    } else if (failure.restored) {
      what += fmt::format(" (o {} anterior foi restaurado)", final_name);
    }
    return fail(context(what, std::move(failure.error)));
  }
  (void)delete_file(old_file);
  return final_file;
}

}  // namespace

Result<fs::path> extract_payload_from(std::span<const std::uint8_t> container, const fs::path& install_dir,
                                      std::int64_t& last_pct, const events::MaybeApp& app) {
  auto header = parse_payload_header(container);
  if (!header) return fail(std::move(header).error());
  if (header->empty)
    return fail("este setup foi compilado sem o app embutido — gere-o com scripts/build-installer.ps1");

  if (auto made = create_folders(install_dir); !made)
    return fail(context(fmt::format("criando {}", path_to_text(install_dir)), std::move(made).error()));
  const fs::path new_file = install_dir / fmt::format("{}.new", final_name);
  const fs::path old_file = install_dir / fmt::format("{}.old", final_name);
  const fs::path final_file = install_dir / final_name;

  auto stream = open_zstd_stream(container.subspan(header->data_offset));
  if (!stream) return fail(context("abrindo stream zstd", std::move(stream).error()));
  auto file = create_output_file(new_file);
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
    return swap_in(new_file, final_file, old_file);
  }();
  if (!extracted) {
    if (file->native != -1) (void)close_file(*file);
    (void)delete_file(new_file);
  }
  return extracted;
}

Result<fs::path> extract_payload(const fs::path& install_dir, std::int64_t& last_pct,
                                 const events::MaybeApp& app) {
  return extract_payload_from(embedded_payload(), install_dir, last_pct, app);
}

}  // namespace vantorin::payload
