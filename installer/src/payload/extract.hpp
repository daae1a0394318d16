#pragma once
// Writes the embedded application into the installation folder: decompressed into
// "vantorin.exe.new", proven by its length and CRC-32, then swapped in as "vantorin.exe" with the
// previous executable moved aside as "vantorin.exe.old" first.

#include "events/emit.hpp"
#include "payload/header.hpp"
#include "platform/folder_handle.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace vantorin::payload {

inline constexpr std::size_t extract_buffer_size = 262'144;

// The header of a container that holds the app: a header error unchanged, or the placeholder of a
// build without the app refused.
Result<PayloadHeader> usable_header(std::span<const std::uint8_t> container);

// Creates the installation folder with every missing parent and opens it without following a link
// (platform::open_folder): the folder every later write of the installation is relative to.
Result<platform::OpenFolder> open_created_folder(const std::filesystem::path& install_dir);

// Extracts from the embedded container into the open installation folder, whose path `install_dir`
// names it in texts. `last_pct` is the last whole percentage sent; a new one goes out through
// emit_progress (step payload, no message) only when it differs. Every file is made new relative to
// the folder's handle. Gives the path of the installed vantorin.exe.
Result<std::filesystem::path> extract_payload(const platform::OpenFolder& folder,
                                              const std::filesystem::path& install_dir, std::int64_t& last_pct,
                                              const events::MaybeApp& app);

// The same from a given container (the embedded one, or one a test built).
Result<std::filesystem::path> extract_payload_into(std::span<const std::uint8_t> container,
                                                   const platform::OpenFolder& folder,
                                                   const std::filesystem::path& install_dir, std::int64_t& last_pct,
                                                   const events::MaybeApp& app);

// The same into the folder at `install_dir`, created and opened first (open_created_folder).
Result<std::filesystem::path> extract_payload_from(std::span<const std::uint8_t> container,
                                                   const std::filesystem::path& install_dir,
                                                   std::int64_t& last_pct,
                                                   const events::MaybeApp& app);

// The payload step's task: runs extract_payload on the blocking pool, starting with a last
// percentage of -1 so that the first percentage is always sent.
asio::awaitable<Result<std::filesystem::path>> extract_payload_task(
    events::MaybeApp app, std::shared_ptr<const platform::OpenFolder> folder, std::filesystem::path install_dir);

}  // namespace vantorin::payload
