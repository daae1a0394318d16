/*
 * Makes, tests and removes symbolic links as the host sees them, and builds very deep folder
 * chains. On POSIX builds the work is done with direct filesystem calls. On Windows builds under
 * Wine, each helper starts the host's /bin/sh through start_host_program and reads its answer back
 * through ask_host_shell, since a host program started that way gives neither a handle nor an exit
 * code. HostLink ties one link's life to a value.
 */
#include "testing/host_links.hpp"

#include "platform/command_line.hpp"
#include "support/text.hpp"
#include "testing/sandbox.hpp"
#include "testing/test_child.hpp"

#include <chrono>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantorin::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef _WIN32
std::string host_path(const fs::path& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  // Wine's kernel32 exports this converter; outside Wine the lookup fails and an empty string
  // comes back.
  const auto convert = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (!convert) return {};
  char* name = convert(fs::absolute(path).c_str());
  if (!name) return {};
  std::string text(name);
  // The returned name lives on the process heap and is freed once it has been copied.
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

fs::path short_path_name(const fs::path& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  const DWORD n = GetShortPathNameW(path.c_str(), buffer.data(), MAX_PATH);
  // GetShortPathNameW returns 0 on failure and the needed size when MAX_PATH is too small; both
  // cases give an empty path.
  buffer.resize(n < MAX_PATH ? n : 0);
  return fs::path(buffer);
}

bool start_host_program(const fs::path& program, const std::vector<std::string>& args) {
  // The host path is addressed through drive Z:, with its slashes turned into backslashes.
  std::wstring application = L"Z:" + program.wstring();
  for (auto& c : application) {
    if (c == L'/') c = L'\\';
  }
  std::vector<std::wstring> words{application};
  for (const auto& arg : args) words.push_back(text_to_path(arg).wstring());
  std::wstring line = platform::join_windows_command_line(words);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return false;
  }
  // Both handles are closed at once; callers wait on files the program writes, not on the process.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

namespace {
// The host's shell writes its answer to a file, since Wine gives no exit code of a host program.
std::string ask_host_shell(const std::string& script, const std::vector<std::string>& args,
                           std::chrono::seconds patience = 20s) {
  TempDir answer_folder("vantorin-host-answer");
  const fs::path answer = answer_folder.path / "answer";
  const fs::path written = answer_folder.path / "written";
  // sh runs the script with $0 set to "sh", $1 the answer file and $2 the marker. The script's
  // output goes to $1 and the empty marker is made after it, so the answer is complete once the
  // marker exists. Extra arguments arrive as $3 and $4.
  std::vector<std::string> words{"-c", script + " > \"$1\"; : > \"$2\"", "sh", host_path(answer), host_path(written)};
  for (const auto& arg : args) words.push_back(arg);
  if (!start_host_program("/bin/sh", words)) return {};
  std::error_code ec;
  // No marker within `patience` gives an empty answer, which matches no expected reply.
  if (!poll_until([&] { return fs::exists(written, ec); }, patience)) return {};
  return read_file(answer);
}
}  // namespace

bool is_host_link(const fs::path& path) {
  return ask_host_shell("if test -L \"$3\"; then echo link; else echo other; fi", {host_path(path)}) == "link\n";
}

bool remove_host_link(const fs::path& link) {
  return ask_host_shell("test -L \"$3\" && rm -f -- \"$3\" && echo removed", {host_path(link)}) == "removed\n";
}

bool make_deep_chain(const fs::path& folder, int depth) {
  // Python walks down by directory descriptor, creating and opening "d" at each level and closing
  // the one above, then makes "f" with O_EXCL.
  const std::string script =
      "/usr/bin/python3 -c 'import os, sys\n"
      "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
      "for _ in range(int(sys.argv[2])):\n"
      "    os.mkdir(\"d\", dir_fd=fd)\n"
      "    below = os.open(\"d\", os.O_RDONLY, dir_fd=fd)\n"
      "    os.close(fd)\n"
      "    fd = below\n"
      "f = os.open(\"f\", os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644, dir_fd=fd)\n"
      "os.write(f, b\"deep\")\n"
      "print(\"made\")' \"$3\" \"$4\"";
  // The wait is raised to 300 s from the default 20 s, since a deep chain takes long to build.
  return ask_host_shell(script, {host_path(folder), std::to_string(depth)}, 300s) == "made\n";
}

bool make_host_link(const fs::path& link, const fs::path& target) {
  const std::string made = ask_host_shell("ln -s -- \"$3\" \"$4\" && echo made", {host_path(target), host_path(link)});
  // The echo alone is not trusted; the link is checked again.
  return made == "made\n" && is_host_link(link);
}
#else
bool is_host_link(const fs::path& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, not its target; an error gives a status that is no
  // link.
  return fs::is_symlink(fs::symlink_status(path, ec));
}

bool remove_host_link(const fs::path& link) {
  std::error_code ec;
  // Removes only a link; a plain file or folder at the path is left in place and false is
  // returned.
  return is_host_link(link) && fs::remove(link, ec) && !ec;
}

bool make_deep_chain(const fs::path& folder, int depth) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; fd >= 0 && level < depth; ++level) {
    // mkdirat fails when "d" already exists, which ends the loop with fd -1; the parent is closed
    // either way.
    const int below = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(fd);
    fd = below;
  }
  if (fd < 0) return false;
  // O_EXCL makes an existing "f" a failure.
  const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ::close(fd);
  const bool written = file >= 0 && ::write(file, "deep", 4) == 4;
  if (file >= 0) ::close(file);
  return written;
}

bool make_host_link(const fs::path& link, const fs::path& target) {
  std::error_code ec;
  fs::create_symlink(target, link, ec);
  return !ec && is_host_link(link);
}
#endif

HostLink::HostLink(fs::path link, const fs::path& target) : path(std::move(link)) {
  made = make_host_link(path, target);
}

// Only a path that is still a link is removed, and the result is ignored.
HostLink::~HostLink() {
  if (is_host_link(path)) (void)remove_host_link(path);
}

}  // namespace vantorin::testing
