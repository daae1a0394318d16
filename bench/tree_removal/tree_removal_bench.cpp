// Removes everything inside the folder given as the argument with remove_tree_best_effort, the
// data removal's fallback (the installation's removal walks the same way), and prints one line:
// the seconds it took, the entries left, and the peak resident memory in MiB before and after.
#include "integration/folder_removal.hpp"
#include "testing/peak_memory.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  if (argc != 2) {
    std::fprintf(stderr, "usage: tree_removal_bench FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  const double before = static_cast<double>(vantorin::testing::peak_resident_bytes()) / (1 << 20);
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t left = vantorin::integration::remove_tree_best_effort(folder);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const double after = static_cast<double>(vantorin::testing::peak_resident_bytes()) / (1 << 20);
  std::printf("seconds %.3f left %llu peak_mib_before %.1f peak_mib_after %.1f\n", took.count(),
              static_cast<unsigned long long>(left), before, after);
  return left == 0 ? 0 : 1;
}
