#include "page_load.hpp"

namespace quellbrand {

void handle_page_load(const shell::WebviewHandle&, const shell::Url&) {}

}  // namespace quellbrand
