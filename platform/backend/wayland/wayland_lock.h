/*
 * wayland_lock.h: the single-instance lock of the full-screen saver on
 * Wayland, where no client can see another's windows.  The lock is a file
 * of the user's own, held with flock() from the first look for a running
 * saver until the end; a second saver that finds it held knows the first
 * is there.  It lives in $XDG_RUNTIME_DIR when that is a usable folder of
 * the user's, and in a shared fallback folder otherwise; its name carries
 * the uid and the compositor's name, so that neither users nor sessions
 * meet.  A file at its path that is not the user's own regular file (a
 * link, a folder, another user's file, held or not) is never used: the
 * fallback folder's lock serves instead, and where that is no better the
 * saver runs without a lock and says so in one line.
 */
#pragma once

#include <string>
#include <vector>

namespace platform::wayland {

constexpr const char* kLockFallbackDir = "/tmp";

// Where the lock may live for this user and compositor, in the order
// tried (display as WAYLAND_DISPLAY names it; null: the default one).
std::vector<std::string> SaverLockPaths(const char* runtimeDir, const char* display, unsigned uid,
                                        const char* fallbackDir = kLockFallbackDir);

class SaverLock {
 public:
  // No paths: those SaverLockPaths gives for this process's environment,
  // found when first needed.
  explicit SaverLock(std::vector<std::string> paths = {}) : paths_(std::move(paths)) {}
  ~SaverLock() { release(); }
  SaverLock(const SaverLock&) = delete;
  SaverLock& operator=(const SaverLock&) = delete;

  bool take();           // true: ours from now until release (or already)
  bool heldElsewhere();  // another saver of this user holds it
  void release();

 private:
  const std::vector<std::string>& paths();
  int open();  // the first lock file that is the user's own, or -1 (said once)
  void complain(const std::string& path, const char* reason);

  std::vector<std::string> paths_;
  int fd_ = -1;
  bool complained_ = false;
};

}  // namespace platform::wayland
