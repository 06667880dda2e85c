/*
 * Counts dropped requests: the first kReportedOneByOne each get a line of their own, later ones
 * are only counted until summary() reports them and resets the count.
 */
#include "core/ipc_request_drops.hpp"

namespace shell {

std::optional<std::string> DropReports::dropped(std::string_view why) {
  if (reported_ < kReportedOneByOne) {
    ++reported_;
    // `why` is appended directly, so it must bring its own leading space or punctuation.
    return "dropped a command request" + std::string(why);
  }
  ++unreported_;
  return std::nullopt;
}

std::optional<std::string> DropReports::summary() {
  if (unreported_ == 0) return std::nullopt;
  const std::size_t count = unreported_;
  unreported_ = 0;
  // Example: three counted drops give "dropped 3 more command requests ...", and a single one the
  // singular.
  return "dropped " + std::to_string(count) + " more command request" + (count == 1 ? "" : "s") +
         " (no invoke key, or unreadable)";
}

}  // namespace shell
