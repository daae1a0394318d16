#include "integration/message_box.hpp"

#include "integration/single_instance.hpp"
#include "platform/environment.hpp"
#include "testing/sandbox.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace vantorin::integration {
namespace {

using namespace std::chrono_literals;

// Waits for a window with the caption, puts the pointer over it (without a window manager the
// keyboard goes to the window under the pointer) and presses Return. Under Wine the shell script runs
// as a Unix program through start /unix; the file lies beside the test program, whose path is a
// Unix path that Wine also reads as a path on the current drive.
std::string answer_command() {
  const std::string script =
      "xdotool search --sync --name '^Vantorin Setup$' mousemove --window %1 20 20 && sleep 0.5 && "
      "xdotool key Return";
#ifdef _WIN32
  const std::string file = std::string(VANTORIN_TEST_PROCESS) + ".answer.sh";
  testing::write_file(file, script + "\n");
  return "start /wait /unix /bin/sh " + file;
#else
  return script;
#endif
}

// Needs a display (xvfb-run) and xdotool; the box must stay until it is answered.
TEST(MessageBox, ShowsAModalBoxUntilDismissed) {
  if (!platform::get_env("DISPLAY")) GTEST_SKIP() << "no display";
  const std::string command = answer_command();
  std::thread answer([&] { (void)std::system(command.c_str()); });
  const auto begin = std::chrono::steady_clock::now();
  message_box(already_running_message, platform::MessageIcon::error);
  const auto shown = std::chrono::steady_clock::now() - begin;
  answer.join();
  EXPECT_GE(shown, 400ms) << "the box returned before it was answered";
}

}  // namespace
}  // namespace vantorin::integration
