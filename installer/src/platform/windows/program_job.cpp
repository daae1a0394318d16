/*
 * Keeps the one process-wide job, created on first use, together with the lock and flag that keep
 * child creation and program end apart. Once end_child_creation sets the flag, hold_child_creation
 * hands back an unlocked lock.
 */
#include "platform/windows/program_job.hpp"

namespace vantorin::platform {

namespace {
std::mutex creation;
bool ending = false;  // guarded by `creation`
}  // namespace

std::unique_lock<std::mutex> hold_child_creation() {
  std::unique_lock held(creation);
  // Unlocked before return, so callers learn from owns_lock that creation is refused.
  if (ending) held.unlock();
  return held;
}

void end_child_creation() {
  std::lock_guard held(creation);
  ending = true;
}

HANDLE program_job() {
  // A static initializer runs once even with concurrent callers, so a failure stays null for the
  // whole run.
  static const HANDLE job = [] {
    HANDLE created = CreateJobObjectW(nullptr, nullptr);
    if (!created) return HANDLE(nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(created);
      return HANDLE(nullptr);
    }
    return created;
  }();
  return job;
}

bool run_in_program_job(const PROCESS_INFORMATION& info, DWORD& error) {
  // A failed assignment is ignored, and the child still runs outside the job.
  if (HANDLE job = program_job()) AssignProcessToJobObject(job, info.hProcess);
  // -1 is ResumeThread's failure value.
  if (ResumeThread(info.hThread) != static_cast<DWORD>(-1)) return true;
  error = GetLastError();
  TerminateProcess(info.hProcess, 1);
  return false;
}

}  // namespace vantorin::platform
