#pragma once
// The job object of the children that end with this program (ChildLifetime::ends_with_program).

#include <windows.h>

namespace vantorin::platform {

// A job with JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE whose one handle is never closed and never
// inherited: the system closes it when this process ends, however it ends, and the job then ends
// every process in it. Null when the system offers no such job.
HANDLE program_job();

// Puts a child created with CREATE_SUSPENDED into the job, then lets it run, so that nothing it
// starts escapes the job either. A child that cannot be resumed is ended, and the error given.
// When there is no job, or the system refuses it, the child runs outside it.
bool run_in_program_job(const PROCESS_INFORMATION& info, DWORD& error);

}  // namespace vantorin::platform
