// A stand-in for winget, powershell, git, node, gh, claude, osslsigncode and installers in tests.
// Copied under the tool's name, it reads what to do from "<stem>.fake" beside itself and appends
// its arguments to "<stem>.calls" (one argument a line, each call ended by a line "----").
//
// The .fake file is a list of blocks; the first block whose condition holds runs. A block opens
// with "when <text>" (the arguments, joined by blanks, contain the text); lines before the first
// "when" form a block that always runs. Commands:
//   out <text> / err <text>   write to standard output / error; escapes \n \r \t \\ \xNN
//   big <bytes>               write that many bytes of numbered lines to both streams, interleaved
//   line <units>              write one line of that many numbered units (long_line_unit) to
//                             standard output (testdata/long_line.hpp), then one LF
//   endless <text>            write the text to standard output again and again, until a write
//                             fails (a tool whose output never ends); escapes as for out
//   copy <from> <to>          copy a file, creating its folder (a "download")
//   sleep <ms>                wait that many milliseconds (a slow tool)
//   pid                       write its process id to "<stem>.pid" (a test watches it run)
//   path-add <folder>         add the folder to the user's Path as the product does
//                             (integration::add_to_user_path; an installation that puts its
//                             tool on the Path)
//   exit <code>               end with the code (decimal or 0x…); the default is 0

#include "integration/user_path.hpp"
#include "long_line.hpp"
#include "support/text.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// False when a write failed (the reader went away).
bool write_stream(int stream, const std::string& bytes) {
#ifdef _WIN32
  HANDLE h = GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr)) return false;
    done += wrote;
  }
#else
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(stream, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
#endif
  return true;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

[[noreturn]] void end(std::uint32_t code) {
#ifdef _WIN32
  ExitProcess(code);
#else
  std::exit(static_cast<int>(code & 0xff));
#endif
}

// Numbered lines in blocks of about 4 KiB, alternating between the streams, so that a reader that
// drained only one stream would leave the other one full.
void write_big(std::size_t bytes) {
  std::size_t written = 0;
  std::string block;
  for (int n = 0; written < bytes; ++n) {
    const std::string line = "line " + std::to_string(n) + " " + std::string(60, 'x') + "\n";
    block += line;
    written += line.size();
    if (block.size() >= 4096 || written >= bytes) {
      write_stream(1, block);
      write_stream(2, block);
      block.clear();
    }
  }
}

void write_long_line(std::uint64_t units) {
  std::string block;
  for (std::uint64_t n = 0; n < units; ++n) {
    block += vantorin::testing::long_line_unit(n);
    if (block.size() >= (1u << 20)) {
      if (!write_stream(1, block)) return;
      block.clear();
    }
  }
  write_stream(1, block + "\n");
}

void write_endless(const std::string& text) {
  if (text.empty()) return;
  std::string block;
  while (block.size() < 4096) block += text;
  while (write_stream(1, block)) {
  }
}

int run(const fs::path& self, const std::vector<std::string>& args) {
  const fs::path folder = self.parent_path();
  const std::string stem = self.stem().string();
  {
    std::ofstream calls(folder / (stem + ".calls"), std::ios::app | std::ios::binary);
    for (const auto& arg : args) calls << arg << "\n";
    calls << "----\n";
  }
  std::string joined;
  for (const auto& arg : args) joined += (joined.empty() ? "" : " ") + arg;

  std::ifstream script(folder / (stem + ".fake"), std::ios::binary);
  std::string line;
  bool active = true;  // the current block runs
  bool ran = false;    // a block with commands has run: the ones after it do not
  while (std::getline(script, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (command == "when") {
      if (ran) break;
      active = joined.find(rest) != std::string::npos;
      continue;
    }
    if (!active) continue;
    ran = true;
    if (command == "out") write_stream(1, unescape(rest));
    else if (command == "err") write_stream(2, unescape(rest));
    else if (command == "big") write_big(std::stoul(rest));
    else if (command == "line") write_long_line(std::stoull(rest));
    else if (command == "endless") write_endless(unescape(rest));
    else if (command == "path-add") (void)vantorin::integration::add_to_user_path(vantorin::text_to_path(rest));
    else if (command == "pid") {
#ifdef _WIN32
      const unsigned long id = GetCurrentProcessId();
#else
      const unsigned long id = static_cast<unsigned long>(::getpid());
#endif
      std::ofstream(folder / (stem + ".pid"), std::ios::binary) << id;
    } else if (command == "sleep") std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(rest)));
    else if (command == "copy") {
      std::istringstream words(rest);
      std::string from, to;
      words >> from >> to;
      std::error_code ec;
      fs::create_directories(fs::u8path(to).parent_path(), ec);
      fs::copy_file(fs::u8path(from), fs::u8path(to), fs::copy_options::overwrite_existing, ec);
    } else if (command == "exit") end(static_cast<std::uint32_t>(std::stoul(rest, nullptr, 0)));
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  auto narrow = [](const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
  };
  wchar_t self[32768];
  const DWORD n = GetModuleFileNameW(nullptr, self, 32768);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(narrow(argv[i]));
  end(static_cast<std::uint32_t>(run(fs::path(std::wstring(self, n)), args)));
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const fs::path self = fs::path(argv[0]).is_absolute() ? fs::path(argv[0]) : fs::canonical("/proc/self/exe");
  return run(self, args);
}
#endif
