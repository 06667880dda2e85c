// Asks for more memory than any machine has, through the program's allocation functions.
#include <cstddef>
#include <cstdio>
#include <new>

int main() {
  volatile std::size_t bytes = std::size_t{1} << 62;
  char* p = new char[bytes];
  std::printf("allocated %p\n", static_cast<void*>(p));
  return 0;
}
