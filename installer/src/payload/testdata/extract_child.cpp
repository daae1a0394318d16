// The extraction in a process of its own, for tests that end it by force part of the way:
//
//   vantorin-extract-child <container file> <installation folder> <percent> <marker file>
//
// Extracts the container into the folder. Once the progress of the payload step reaches
// <percent>, it writes the marker file and stops where it is, with the new executable part
// written, until it is killed. Exits 0 when the extraction ended first, 1 on an error.

#include "payload/extract.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace vantorin;

namespace {

int extract_until(const std::vector<std::string>& args) {
  if (args.size() != 4) {
    std::fputs("usage: vantorin-extract-child <container> <folder> <percent> <marker>\n", stderr);
    return 2;
  }
  std::ifstream in(text_to_path(args[0]), std::ios::binary);
  const std::vector<std::uint8_t> container((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double stop_at = std::stod(args[2]);
  const fs::path marker = text_to_path(args[3]);

  const auto app = shell::memory::make_app();
  shell::memory::observe_events(app, [&](const shell::memory::RecordedEvent& e) {
    if (e.name != "setup://progress") return;
    const auto payload = nlohmann::json::parse(e.payload);
    if (payload["step"] != "payload" || !payload["pct"].is_number() || payload["pct"].get<double>() < stop_at)
      return;
    std::ofstream(marker) << "stopped\n";
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  });
  std::int64_t last_pct = -1;
  const auto extracted = payload::extract_payload_from(container, text_to_path(args[1]), last_pct, app);
  if (!extracted) {
    std::fprintf(stderr, "%s\n", extracted.error().chain().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(path_to_text(fs::path(argv[i])));
  return extract_until(args);
}
#else
int main(int argc, char** argv) { return extract_until(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
