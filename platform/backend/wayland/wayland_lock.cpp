/*
 * wayland_lock.cpp: the saver's single-instance lock (see wayland_lock.h),
 * and the backend's use of it.  A lock file is never removed: removing it
 * while another saver opens it would let two savers hold two files.
 */
#include "platform/backend/wayland/wayland_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/wayland/wayland_backend.h"

namespace platform::wayland {

namespace {

// Usable: an absolute path to a folder of the user's own that the user may
// write and enter, as XDG asks of the runtime folder.
bool UsableRuntimeDir(const char* dir, unsigned uid) {
  struct stat st {};
  if (!dir || dir[0] != '/' || stat(dir, &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & S_IRWXU) != S_IRWXU) return false;
  return access(dir, W_OK | X_OK) == 0;
}

const char* OpenFailure(int error) {
  if (error == ELOOP) return "it is a symbolic link";
  if (error == EISDIR) return "it is a folder";
  return strerror(error);
}

// Why the open file cannot be the user's lock; null when it can.
const char* Unsuitable(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_uid != getuid()) return "it belongs to another user";
  return nullptr;
}

}  // namespace

std::vector<std::string> SaverLockPaths(const char* runtimeDir, const char* display, unsigned uid,
                                        const char* fallbackDir) {
  std::string name = display && *display ? display : "wayland-0";
  std::replace(name.begin(), name.end(), '/', '_');  // an absolute socket path
  std::string file = "/brovelin-" + std::to_string(uid) + "-" + name + ".lock";
  if (!UsableRuntimeDir(runtimeDir, uid)) return {fallbackDir + file};
  return {runtimeDir + file, fallbackDir + file};
}

const std::vector<std::string>& SaverLock::paths() {
  if (paths_.empty())
    paths_ = SaverLockPaths(getenv("XDG_RUNTIME_DIR"), getenv("WAYLAND_DISPLAY"), getuid());
  return paths_;
}

// Without following a link, and without blocking on a FIFO put in its place.
int SaverLock::open() {
  const std::vector<std::string>& tried = paths();
  for (size_t i = 0; i < tried.size(); ++i) {
    int fd = ::open(tried[i].c_str(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    const char* reason = fd < 0 ? OpenFailure(errno) : Unsuitable(fd);
    if (!reason) return fd;
    if (fd >= 0) close(fd);
    if (i + 1 == tried.size()) complain(tried[i], reason);
  }
  return -1;
}

void SaverLock::complain(const std::string& path, const char* reason) {
  if (complained_) return;
  complained_ = true;
  fprintf(stderr,
          "brovelin: cannot use the lock file %s (%s); a second saver will not find this one\n",
          path.c_str(), reason);
}

bool SaverLock::take() {
  if (fd_ >= 0) return true;
  int fd = open();
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool SaverLock::heldElsewhere() {
  if (fd_ >= 0) return false;
  int fd = open();
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

void SaverLock::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// The lock is ours from the first look for a running saver until the end,
// so two savers started at once cannot both miss each other.
bool WaylandBackend::takeSaverLock() { return lock_.take(); }

bool WaylandBackend::saverLockHeldElsewhere() { return lock_.heldElsewhere(); }

}  // namespace platform::wayland
