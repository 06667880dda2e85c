#include "greet.hpp"

namespace quellbrand {

bool greet(shell::CommandRequest&) { return false; }

}  // namespace quellbrand
