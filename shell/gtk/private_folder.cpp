#include "gtk/private_folder.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell::detail {

namespace {

constexpr mode_t kOwnerOnly = 0700;

Error failed(const std::string& path, const char* what, int error) {
  return make_error("the folder " + path + " could not be " + what + ": " + std::strerror(error));
}

// Closes a file descriptor when the scope ends.
struct FdCloser {
  int fd;
  ~FdCloser() { close(fd); }
};

}  // namespace

Result<void> make_private_folder(const std::string& path) {
  // The umask can only take bits away; the mode is set exactly below.
  if (g_mkdir_with_parents(path.c_str(), kOwnerOnly) != 0) return failed(path, "created", errno);
  // Opened first, then checked and changed through the descriptor: it is the same folder
  // throughout, even if the path is swapped meanwhile.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failed(path, "opened", errno);
  const FdCloser closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return failed(path, "read", errno);
  if ((st.st_mode & 07777) == kOwnerOnly) return {};
  // Another user's folder is not ours to change; its owner decides who may enter it.
  if (st.st_uid != geteuid()) {
    if ((st.st_mode & 077) == 0) return {};
    return make_error("the folder " + path + " belongs to another user and is open to others");
  }
  if (fchmod(fd, kOwnerOnly) != 0) return failed(path, "made private", errno);
  return {};
}

}  // namespace shell::detail
