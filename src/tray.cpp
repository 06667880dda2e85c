#include "tray.hpp"

namespace quellbrand {

shell::Result<void> app_setup(const shell::ApplicationHandle&) { return {}; }

}  // namespace quellbrand
