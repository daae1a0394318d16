/*
 * Holds the two process-wide thread pools and builds the text reported when a task ends by
 * throwing.
 */
#include "runtime/runtime.hpp"

#include <cstdio>
#include <thread>

namespace vantorin::runtime {

namespace {
unsigned worker_count() {
  const unsigned n = std::thread::hardware_concurrency();
  // Clamps the core count to the range 2 to 8. A report of 0 or 1 gives 2 workers, and 16 cores
  // give 8.
  return n < 2 ? 2 : (n > 8 ? 8 : n);
}
}  // namespace

asio::thread_pool& workers() {
  // Allocated and never deleted, so no destructor joins the pool's threads when the process exits.
  static auto* pool = new asio::thread_pool(worker_count());
  return *pool;
}

asio::thread_pool& blocking_pool() {
  // Blocking work waits on child processes and downloads: many threads, mostly idle.
  static auto* pool = new asio::thread_pool(32);
  return *pool;
}

std::string describe_exception(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return std::string("exceção não tratada: ") + ex.what();
  } catch (...) {
    return "exceção não tratada de tipo desconhecido";
  }
}

void report_task_fault(std::exception_ptr e) {
  const std::string text = "tarefa terminou com falha interna: " + describe_exception(e) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace vantorin::runtime
