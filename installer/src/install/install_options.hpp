#pragma once
// What one installation is asked to do, as the page chose it.

#include <string>

namespace vantorin::install {

struct InstallOptions {
  std::string install_dir;  // as the user typed it
  bool desktop_shortcut = false;
  bool add_to_path = false;
  bool kill_running = false;
  bool install_node = false;
  bool install_gh = false;
};

}  // namespace vantorin::install
