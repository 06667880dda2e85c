/*
 * Reports a fatal failure on stderr with the thread name and source location, then ends the
 * process by abort or exit status 101; the main-thread test also backs assert_main_thread.
 */
#include "shell/failure.hpp"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace shell {

std::string failure_report_text(std::string_view thread_name, std::string_view file, unsigned line,
                                unsigned column, std::string_view message) {
  std::string text = "\nthread '";
  text += thread_name;
  text += "' panicked at ";
  text += file;
  text += ':' + std::to_string(line) + ':' + std::to_string(column) + ":\n";
  text += message;
  text += '\n';
  return text;
}

bool on_main_thread() {
  // The process's first thread has the process id as its thread id.
  static thread_local const bool main = getpid() == static_cast<pid_t>(syscall(SYS_gettid));
  return main;
}

std::string current_thread_name() {
  if (on_main_thread()) return "main";
  char name[32] = {};
  // Threads without a name, or whose name cannot be read, are reported as <unnamed>.
  if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0] != '\0') return name;
  return "<unnamed>";
}

void fail(std::string_view message, FailureExit exit, std::source_location where) {
  const std::string report = failure_report_text(current_thread_name(), where.file_name(),
                                                 where.line(), where.column(), message);
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  if (exit == FailureExit::Abort) std::abort();
  // Any other exit choice leaves through exit, so static destructors and atexit handlers run.
  std::exit(101);
}

void assert_main_thread(std::source_location where) {
  if (!on_main_thread()) fail("called off the main thread", FailureExit::Abort, where);
}

std::string allocation_failure_text(std::size_t bytes) {
  return "memory allocation of " + std::to_string(bytes) + " bytes failed\n";
}

}  // namespace shell
