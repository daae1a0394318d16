#pragma once
// Writes the embedded application into the installation folder: decompressed into
// "vantorin.exe.new", proven by its length and CRC-32, then swapped in as "vantorin.exe" with the
// previous executable moved aside as "vantorin.exe.old" first.

#include "events/emit.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <span>

namespace vantorin::payload {

inline constexpr std::size_t extract_buffer_size = 262'144;

// Extracts from the embedded container. `last_pct` is the last whole percentage sent; a new one
// goes out through emit_progress (step payload, no message) only when it differs. Gives the path
// of the installed vantorin.exe.
Result<std::filesystem::path> extract_payload(const std::filesystem::path& install_dir,
                                              std::int64_t& last_pct, const events::MaybeApp& app);

// The same from a given container (the embedded one, or one a test built).
Result<std::filesystem::path> extract_payload_from(std::span<const std::uint8_t> container,
                                                   const std::filesystem::path& install_dir,
                                                   std::int64_t& last_pct,
                                                   const events::MaybeApp& app);

// The payload step's task: runs extract_payload on the blocking pool, starting with a last
// percentage of -1 so that the first percentage is always sent.
asio::awaitable<Result<std::filesystem::path>> extract_payload_task(events::MaybeApp app,
                                                                    std::filesystem::path install_dir);

}  // namespace vantorin::payload
