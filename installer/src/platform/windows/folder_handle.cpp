#include "platform/folder_handle.hpp"

namespace vantorin::platform {

namespace {
std::unexpected<Error> not_yet() { return fail("pastas por handle ainda não existem neste sistema"); }
}  // namespace

Result<OpenFolder> open_folder(const std::filesystem::path&) { return not_yet(); }
Result<std::vector<EntryName>> list_entries(const OpenFolder&) { return not_yet(); }
Result<EntryInfo> examine_entry(const OpenFolder&, const EntryName&) { return not_yet(); }
Result<OpenFolder> open_subfolder(const OpenFolder&, const EntryName&) { return not_yet(); }
Result<OpenFolder> open_parent_folder(const OpenFolder&) { return not_yet(); }
Result<void> delete_entry(const OpenFolder&, const EntryName&) { return not_yet(); }
Result<void> delete_opened_folder(const OpenFolder&, const EntryName&, OpenFolder) { return not_yet(); }
Result<OwnedFile> create_new_file_in(const OpenFolder&, const EntryName&) { return not_yet(); }
Result<void> rename_in_folder(const OpenFolder&, const EntryName&, const EntryName&) { return not_yet(); }

}  // namespace vantorin::platform
