/*
 * Makes files inside an open folder, always by entry name. A name is freed by examining the entry
 * and deleting it as itself, and only then is the file created new. A copy goes to "<name>.new",
 * is filled by offset reads of 256 KiB, flushed and closed, then renamed over the name. Any
 * failure once the staged entry exists deletes that entry.
 */
#include "platform/folder_files.hpp"

#include "support/text.hpp"

#include <fmt/format.h>

#include <vector>

namespace vantorin::platform {

namespace fs = std::filesystem;

Result<void> clear_entry_name(const OpenFolder& folder, const EntryName& name) {
  auto entry = examine_entry(folder, name);
  if (!entry) {
    // Nothing at the name is the goal, so it is success.
    if (entry.error().is_not_found()) return {};
    return fail(std::move(entry).error());
  }
  if (entry->kind == FileKind::directory) return fail(fmt::format("{} é uma pasta", path_to_text(fs::path(name))));
  auto deleted = delete_entry(folder, name);
  // An entry that vanished between the examine and the delete leaves the name free all the same.
  if (deleted || deleted.error().is_not_found()) return {};
  return deleted;
}

Result<OwnedFile> create_file_in(const OpenFolder& folder, const EntryName& name) {
  if (auto cleared = clear_entry_name(folder, name); !cleared) return fail(std::move(cleared).error());
  return create_new_file_in(folder, name);
}

namespace {

Result<void> copy_content(const fs::path& from, OwnedFile& copy) {
  auto source = open_file_for_reading(from);
  if (!source) return fail(std::move(source).error());
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (std::uint64_t at = 0;;) {
    // Reads by absolute offset; a count of zero means the end of the source, including an empty
    // source.
    auto n = read_at(*source, at, buffer);
    if (!n) return fail(std::move(n).error());
    if (*n == 0) break;
    if (auto written = write_all(copy, std::span<const std::uint8_t>(buffer.data(), *n)); !written) return written;
    at += *n;
  }
  if (auto flushed = flush_file(copy); !flushed) return flushed;
  return close_file(copy);
}

}  // namespace

Result<void> copy_file_into(const fs::path& from, const OpenFolder& folder, const EntryName& name) {
  // The source must exist before anything is created for it.
  if (auto source = open_file_for_reading(from); !source) return fail(std::move(source).error());
  // For example, "app.exe" is staged as "app.exe.new".
  const EntryName staged = name + fs::path(".new").native();
  auto copy = create_file_in(folder, staged);
  if (!copy) return fail(std::move(copy).error());
  auto copied = copy_content(from, *copy);
  // The rename happens only after copy_content has flushed and closed the staged file, so the name
  // never receives a partial copy.
  if (copied) copied = rename_in_folder(folder, staged, name);
  if (!copied) {
    // Both cleanup results are ignored, so the error returned is the first one.
    if (copy->native != -1) (void)close_file(*copy);
    (void)delete_entry(folder, staged);
  }
  return copied;
}

}  // namespace vantorin::platform
