// Reports of command requests the channel drops unanswered. A page can post as many as it
// likes, so after the first few a line stands for all the drops of a second.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

class DropReports {
 public:
  // Drops reported each in a line of its own before the counting starts.
  static constexpr std::size_t kReportedOneByOne = 5;

  // The line to write (without the program's prefix) for one more dropped request, `why`
  // completing "dropped a command request", or none when it is only counted: then
  // `counting()` is true until the next summary.
  std::optional<std::string> dropped(std::string_view why);

  // Drops counted but not yet reported.
  bool counting() const { return unreported_ > 0; }

  // The line for the drops counted since the last summary, or none; the caller asks for it at
  // most once a second.
  std::optional<std::string> summary();

 private:
  std::size_t reported_ = 0;
  std::size_t unreported_ = 0;
};

}  // namespace shell
