// Global allocation functions that report a failed allocation with its size and end the process
// at once, with no unwinding. Linked into the program only.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Writes the message with snprintf into a stack buffer and fwrite, then aborts without unwinding;
// the longest size_t (20 digits) plus the 35 fixed characters fits in the 64 bytes, so the text is
// never cut.
[[noreturn]] void report_and_abort(std::size_t bytes) {
  // Formatted by hand: allocating here could fail again.
  char text[64];
  const int n = std::snprintf(text, sizeof text, "memory allocation of %zu bytes failed\n", bytes);
  if (n > 0) std::fwrite(text, 1, static_cast<std::size_t>(n), stderr);
  std::fflush(stderr);
  std::abort();
}

void* allocate(std::size_t bytes) {
  // A zero-byte request is raised to one so each new still returns a distinct non-null pointer.
  if (bytes == 0) bytes = 1;
  if (void* p = std::malloc(bytes)) return p;
  report_and_abort(bytes);
}

void* allocate_aligned(std::size_t bytes, std::align_val_t align) {
  const auto a = static_cast<std::size_t>(align);
  if (bytes == 0) bytes = 1;
  void* p = nullptr;
  // posix_memalign refuses alignments below sizeof(void*), so smaller requests are raised to it.
  if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, bytes) == 0) return p;
  report_and_abort(bytes);
}

}  // namespace

void* operator new(std::size_t bytes) {
  return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return allocate(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t a) {
  return allocate_aligned(bytes, a);
}
void* operator new[](std::size_t bytes, std::align_val_t a) {
  return allocate_aligned(bytes, a);
}
// Every delete form calls free, which releases memory from both malloc and posix_memalign; size
// and alignment arguments are ignored.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
