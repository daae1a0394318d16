// curl for the Windows tests under Wine, which has no curl of its own: hands the request to the
// host's curl and gives back its output and exit code.
//
// Wine starts a Linux program from CreateProcess but neither waits for it nor sees its exit code
// or standard streams, so the host side runs a small bash script that writes curl's outputs and
// exit code into a work folder, which this program polls. The path after "-o" is turned into the
// host's form.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using UnixName = char*(CDECL*)(LPCWSTR);

std::string unix_name(const std::wstring& dos) {
  static const auto convert = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (!convert) return {};
  char* name = convert(dos.c_str());
  if (!name) return {};
  std::string text(name);
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring windows_form(const std::string& unix_path) {
  std::wstring out = L"Z:";
  for (const char c : unix_path) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return out;
}

bool write_whole(const std::wstring& file, const std::string& bytes) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

std::string read_whole(const std::wstring& file) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
}

bool pass_on(DWORD which, const std::string& bytes) {
  DWORD written = 0;
  return bytes.empty() ||
         (WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
          written == bytes.size());
}

// What the file holds from `offset` on, up to 1 MiB.
std::string read_from(const std::wstring& file, std::uint64_t offset) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  std::string bytes(1 << 20, '\0');
  DWORD n = 0;
  if (!SetFilePointerEx(h, position, nullptr, FILE_BEGIN) ||
      !ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) {
    n = 0;
  }
  CloseHandle(h);
  bytes.resize(n);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring work = std::wstring(temp) + L"vantorin-curl-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
  CreateDirectoryW(work.c_str(), nullptr);
  const std::string host_work = unix_name(work);
  if (host_work.empty()) {
    pass_on(STD_ERROR_HANDLE, "curl stand-in: not running under Wine\n");
    return 2;
  }

  std::string args;
  for (int i = 1; i < argc; ++i) {
    const bool output_path = i > 1 && std::wstring(argv[i - 1]) == L"-o";
    args += output_path ? unix_name(argv[i]) : utf8(argv[i]);
    args += '\0';
  }
  const std::string script =
      "cd / || exit 1\n"
      "mapfile -d '' args < \"$1/args\"\n"
      "'" VANTORIN_HOST_CURL "' \"${args[@]}\" > \"$1/out\" 2> \"$1/err\" &\n"
      "pid=$!\n"
      // A "stop" file from the stand-in (its reader went away) ends curl.
      "while kill -0 $pid 2>/dev/null; do [ -e \"$1/stop\" ] && kill $pid; sleep 0.05; done\n"
      "wait $pid; echo $? > \"$1/rc.tmp\" && mv \"$1/rc.tmp\" \"$1/rc\"\n";
  write_whole(work + L"\\args", args);
  write_whole(work + L"\\run.sh", script);

  const std::wstring bash = windows_form(VANTORIN_HOST_BASH);
  const std::wstring host_work_text(host_work.begin(), host_work.end());  // ASCII test folders
  std::wstring command_line = L"bash " + host_work_text + L"/run.sh " + host_work_text;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(bash.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    pass_on(STD_ERROR_HANDLE, "curl stand-in: cannot start the host's bash\n");
    return 2;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);

  // Standard output is passed on as it comes, so that the reader can stop a long answer: when it
  // closes its end, curl is stopped.
  const std::wstring rc_file = work + L"\\rc";
  const std::wstring out_file = work + L"\\out";
  const ULONGLONG deadline = GetTickCount64() + 700000;
  std::uint64_t passed = 0;
  bool reader_gone = false;
  for (bool ended = false; !ended;) {
    ended = GetFileAttributesW(rc_file.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!ended && GetTickCount64() > deadline) return 28;
    for (std::string chunk; !reader_gone && !(chunk = read_from(out_file, passed)).empty();) {
      passed += chunk.size();
      if (!pass_on(STD_OUTPUT_HANDLE, chunk)) {
        reader_gone = true;
        write_whole(work + L"\\stop", "");
      }
      if (!ended) break;  // look at the exit again between chunks
    }
    if (!ended) Sleep(20);
  }
  pass_on(STD_ERROR_HANDLE, read_whole(work + L"\\err"));
  const int code = std::atoi(read_whole(rc_file).c_str());
  for (const wchar_t* name : {L"\\args", L"\\run.sh", L"\\out", L"\\err", L"\\rc", L"\\stop"}) {
    DeleteFileW((work + name).c_str());
  }
  RemoveDirectoryW(work.c_str());
  return code;
}
