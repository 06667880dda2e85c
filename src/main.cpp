// Quellbrand: a desktop client for one browser game.
#include "lib.hpp"

int main() {
  // The command line is not read: the client has no options.
  quellbrand::run();
}
