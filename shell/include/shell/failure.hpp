// The failure report: what an unrecovered failure writes on stderr before the process ends.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace shell {

// How the process ends after the report.
enum class FailureExit {
  Status101,  // std::exit(101): the event loop or start-up could pass the failure on
  Abort,      // terminate at once: the failure happened in a callback that cannot pass it on
};

// "\nthread '<name>' panicked at <file>:<line>:<column>:\n<message>\n"
std::string failure_report_text(std::string_view thread_name, std::string_view file, unsigned line,
                                unsigned column, std::string_view message);

// The name of the calling thread as the report gives it: "main" on the main thread.
std::string current_thread_name();

// Whether the caller runs on the process's first thread, the one that runs the event loop.
bool on_main_thread();

[[noreturn]] void fail(std::string_view message, FailureExit exit = FailureExit::Status101,
                       std::source_location where = std::source_location::current());

// The shell keeps its state without locks because only the main thread touches it: a call from
// another thread ends the process at once instead of racing.
void assert_main_thread(std::source_location where = std::source_location::current());

// "memory allocation of N bytes failed\n"
std::string allocation_failure_text(std::size_t bytes);

}  // namespace shell
