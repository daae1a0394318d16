#include "platform/big_stack_thread.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/wide.hpp"

#include <windows.h>

namespace vantorin::platform {

namespace {
// Thread descriptions came with Windows 10 1607, and mingw-w64 10 declares neither function: both
// are looked up, and a system without them leaves the thread unnamed.
using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);

template <class F>
F kernel_function(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

struct Start {
  std::wstring name;
  std::function<void()> work;
};

DWORD WINAPI thread_body(void* start_in) {
  auto& start = *static_cast<Start*>(start_in);
  if (const auto set = kernel_function<SetDescription>("SetThreadDescription")) set(GetCurrentThread(), start.name.c_str());
  start.work();
  return 0;
}
}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::string_view name,
                                      std::function<void()> work) {
  Start start{wide(name), std::move(work)};
  // A reservation of the whole size; the system commits pages as the stack grows.
  HANDLE thread = CreateThread(nullptr, stack_bytes, thread_body, &start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return fail(last_os_error());
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {};
}

std::string current_thread_name() {
  const auto get = kernel_function<GetDescription>("GetThreadDescription");
  PWSTR description = nullptr;
  if (!get || FAILED(get(GetCurrentThread(), &description)) || !description) return {};
  std::string name = narrow(description);
  LocalFree(description);
  return name;
}

std::size_t current_thread_stack_size() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

}  // namespace vantorin::platform
