#pragma once
// A folder on a volume of a few MiB, for tests of what a full disk does: natively a tmpfs of its
// own (Linux, root only); under Wine, which cannot mount one, a fresh folder on the small volume
// that VANTORIN_TEST_SMALL_DISK names (scripts/test mounts one). Files larger than the whole
// volume run out of space without filling it first, so tests sharing the volume do not meet.

#include "platform/environment.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"

#ifndef _WIN32
#include "testing/small_disk.hpp"
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vantorin::testing {

struct SmallVolume {
  std::filesystem::path folder;  // empty when there is no small volume here
  std::string why_not;
  std::uintmax_t capacity = 0;  // of the whole volume, in bytes
  // The system's text for "no space left", as it ends an OS error message.
  std::string no_space = "(os error 28)";

  // `tmpfs_size` sizes the native tmpfs (its "size=" option); under Wine the volume is what it is.
  explicit SmallVolume(const std::string& tmpfs_size = "2m") {
#ifdef _WIN32
    (void)tmpfs_size;
    no_space = "(os error 112)";
    const auto small = platform::get_env("VANTORIN_TEST_SMALL_DISK");
    if (!small) {
      why_not = "VANTORIN_TEST_SMALL_DISK names no small volume";
      return;
    }
    folder = text_to_path(*small) /
             ("vantorin-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      why_not = ec.message();
      folder.clear();
      return;
    }
#else
    disk = std::make_unique<SmallDisk>(tmpfs_size);
    if (!disk->mounted) {
      why_not = "cannot mount a tmpfs here: " + disk->why_not;
      return;
    }
    folder = disk->dir.path;
#endif
    std::error_code unknown;
    const auto space = std::filesystem::space(folder, unknown);
    if (!unknown) capacity = space.capacity;
  }
  ~SmallVolume() {
#ifdef _WIN32
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
#endif
  }
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

 private:
#ifndef _WIN32
  std::unique_ptr<SmallDisk> disk;
#endif
};

}  // namespace vantorin::testing
