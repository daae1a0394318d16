/*
 * Runs work on a new POSIX thread with a chosen stack size and name, and blocks until it ends.
 * Because of that join, the Start record can live on the caller's stack and be read by the thread.
 * The other two functions report the calling thread's name and stack size, giving an empty name or
 * zero when the system cannot tell.
 */
#include "platform/big_stack_thread.hpp"

#include "platform/os_error.hpp"

#include <pthread.h>

namespace vantorin::platform {

namespace {
struct Start {
  std::string name;
  std::function<void()> work;
};

void* thread_body(void* start_in) {
  auto& start = *static_cast<Start*>(start_in);
  pthread_setname_np(pthread_self(), start.name.c_str());  // a name too long stays unset
  start.work();
  return nullptr;
}
}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::string_view name,
                                      std::function<void()> work) {
  Start start{std::string(name), std::move(work)};
  pthread_attr_t attributes;
  if (const int code = pthread_attr_init(&attributes); code != 0) return fail(os_error(code));
  int code = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread{};
  // pthread_create is skipped when the stack size was refused. The attributes are destroyed on
  // both paths, as a created thread no longer depends on them.
  if (code == 0) code = pthread_create(&thread, &attributes, thread_body, &start);
  pthread_attr_destroy(&attributes);
  if (code != 0) return fail(os_error(code));
  pthread_join(thread, nullptr);
  return {};
}

std::string current_thread_name() {
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
  return name;
}

std::size_t current_thread_stack_size() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  std::size_t size = 0;
  if (pthread_attr_getstacksize(&attributes, &size) != 0) size = 0;
  pthread_attr_destroy(&attributes);
  return size;
}

}  // namespace vantorin::platform
