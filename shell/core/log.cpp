#include "shell/log.hpp"

#include <cstdio>
#include <string>

namespace shell {

namespace {

std::string& program_name() {
  static std::string name;
  return name;
}

}  // namespace

void set_program_name(std::string_view name) {
  program_name() = name;
}

void log_error(std::string_view message) {
  std::string line = program_name();
  if (!line.empty()) line += ": ";
  line += message;
  line += '\n';
  // One write, so that lines of two processes sharing the stream do not interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace shell
