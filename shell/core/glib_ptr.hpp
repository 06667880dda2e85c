// RAII for GLib: an owning handle with a free function, and a reference-counted GObject pointer.
#pragma once

#include <glib-object.h>

#include <string>
#include <utility>

namespace shell::glib {

// Owns a pointer released by Free (g_free, g_error_free, g_uri_unref, ...).
template <class T, void (*Free)(T*)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* p) : p_(p) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) reset(std::exchange(o.p_, nullptr));
    return *this;
  }
  ~Owned() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* release() { return std::exchange(p_, nullptr); }
  void reset(T* p = nullptr) {
    if (p_) Free(p_);
    p_ = p;
  }
  // For out-parameters: `g_foo(&err.out())`.
  T*& out() {
    reset();
    return p_;
  }

 private:
  T* p_ = nullptr;
};

inline void free_chars(char* p) { g_free(p); }
using Chars = Owned<char, free_chars>;
using ErrorPtr = Owned<GError, g_error_free>;
inline void free_strv(char** p) { g_strfreev(p); }
using Strv = Owned<char*, free_strv>;

// A GObject reference. `adopt` takes over a reference the caller owns (a new object or a
// "transfer full" return); `ref` adds one to a borrowed pointer. Floating refs are sunk.
template <class T>
class Ref {
 public:
  Ref() = default;
  static Ref adopt(T* p) {
    Ref r;
    r.p_ = p;
    if (p && g_object_is_floating(p)) g_object_ref_sink(p);
    return r;
  }
  static Ref ref(T* p) {
    Ref r;
    if (p) r.p_ = static_cast<T*>(g_object_ref_sink(p));
    return r;
  }
  Ref(const Ref& o) : p_(o.p_ ? static_cast<T*>(g_object_ref(o.p_)) : nullptr) {}
  Ref& operator=(const Ref& o) {
    if (this != &o) *this = Ref(o);
    return *this;
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~Ref() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() {
    if (p_) g_object_unref(std::exchange(p_, nullptr));
  }

 private:
  T* p_ = nullptr;
};

// Message of a GError, or a fallback when there is none.
inline std::string error_text(const GError* e, const char* fallback = "unknown error") {
  return e && e->message ? e->message : fallback;
}

}  // namespace shell::glib
