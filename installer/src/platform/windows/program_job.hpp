#pragma once
// The job object of the children that end with this program.

#include <windows.h>

#include <mutex>

namespace vantorin::platform {

// A job with JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE whose one handle is never closed and never
// inherited: the system closes it when this process ends, however it ends, and the job then ends
// every process in it. Null when the system offers no such job.
HANDLE program_job();

// Puts a child created with CREATE_SUSPENDED into the job, then lets it run, so that nothing it
// starts escapes the job either. A child that cannot be resumed is ended, and the error given.
// When there is no job, or the system refuses it, the child runs outside it.
bool run_in_program_job(const PROCESS_INFORMATION& info, DWORD& error);

// Creating such a child and ending the program exclude each other: a program that ended between
// the creation and the entry into the job would leave the child suspended outside the job for
// good. Held from before CreateProcessW until run_in_program_job has returned; it holds nothing
// (owns_lock() is false) once the program is ending, and then no child may be created.
std::unique_lock<std::mutex> hold_child_creation();

// On the way out of the program: waits for a creation under way, then refuses every later one.
void end_child_creation();

}  // namespace vantorin::platform
