#include "platform/big_stack_thread.hpp"

#include "platform/os_error.hpp"

#include <windows.h>

namespace vantorin::platform {

namespace {
DWORD WINAPI thread_body(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}
}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work) {
  // A reservation of the whole size; the system commits pages as the stack grows.
  HANDLE thread = CreateThread(nullptr, stack_bytes, thread_body, &work,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return fail(last_os_error());
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {};
}

std::size_t current_thread_stack_size() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

}  // namespace vantorin::platform
