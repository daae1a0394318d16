// The page's commands. Each command is listed once its body exists; a name not listed here is
// answered with "Command <name> not found".

#include "commands/dispatcher.hpp"
#include "commands/get_mode.hpp"
#include "commands/pick_install_dir.hpp"
#include "commands/self_update_commands.hpp"
#include "commands/setup_plan.hpp"
#include "commands/start_commands.hpp"
#include "commands/window_lifecycle.hpp"

#include <array>

namespace vantorin::commands {

namespace {
constexpr std::array commands{
    CommandEntry{"get_mode", &get_mode_command, nullptr},
    CommandEntry{"show_window", &show_window_command, nullptr},
    CommandEntry{"finish", &finish_command, nullptr},
    CommandEntry{"setup_plan", nullptr, &setup_plan_command},
    CommandEntry{"start_install", nullptr, &start_install_command},
    CommandEntry{"start_uninstall", nullptr, &start_uninstall_command},
    CommandEntry{"pick_install_dir", nullptr, &pick_install_dir_command},
    CommandEntry{"self_update_check", nullptr, &self_update_check_command},
    CommandEntry{"self_update_apply", nullptr, &self_update_apply_command},
};
}  // namespace

std::span<const CommandEntry> command_table() { return commands; }

}  // namespace vantorin::commands
