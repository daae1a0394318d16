#pragma once
// A small tmpfs mounted on a fresh folder for the test's life (Linux, root only); `mounted` tells
// whether it worked, `why_not` says why not.

#include "testing/sandbox.hpp"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vantorin::testing {

struct SmallDisk {
  TempDir dir{"vantorin-small-disk"};
  bool mounted = false;
  std::string why_not;
  // `size` as mount takes it: "1m", "64k".
  explicit SmallDisk(const std::string& size) {
    const std::string options = "size=" + size + ",mode=0700";
    if (::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted = true;
    } else {
      why_not = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted) ::umount2(dir.path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
};

}  // namespace vantorin::testing
