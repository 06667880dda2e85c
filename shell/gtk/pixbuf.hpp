// Pixbufs made from the shell's RGBA images.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/glib_ptr.hpp"
#include "shell/config.hpp"

namespace shell::detail {

// A pixbuf holding its own copy of the pixels; empty for an image whose size and data disagree.
inline glib::Ref<GdkPixbuf> pixbuf_from_image(const Image& image) {
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != std::size_t{image.width} * image.height * 4)
    return {};
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  auto pixbuf = glib::Ref<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                static_cast<int>(image.height), static_cast<int>(image.width * 4)));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace shell::detail
