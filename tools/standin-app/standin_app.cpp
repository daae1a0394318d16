// Stand-in for the Vantorin application: prints its version and exits with 0, or with "--wait"
// prints it and then waits until it is ended from outside.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  std::printf("%s\n", VANTORIN_STANDIN_VERSION);
  std::fflush(stdout);
  if (argc > 1 && std::strcmp(argv[1], "--wait") == 0) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  return 0;
}
