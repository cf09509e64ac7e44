/*
 * small_file.cpp: reading and replacing a small file of the user's (the
 * settings file) so that neither ever blocks and no reader ever finds the
 * file empty, missing or half written.
 *
 * Only regular files take part.  A FIFO, a device, a socket or a folder at
 * the path reads as nothing and is never written; it is not even opened,
 * since opening a FIFO waits for its other end.  A symbolic link is followed
 * to its target, which is read and replaced while the link stays as it is.
 *
 * A replacement is a fresh file made exclusively beside the target, under a
 * name no one else can have made (O_CREAT|O_EXCL never follows a link),
 * filled, synced, given the old file's mode and owner and renamed over the
 * target.  Where a fresh file cannot stand in for the old one (the file has
 * more than one name, its owner cannot be copied, its folder takes no new
 * file, or the disk has no room for a second copy) the bytes overwrite the
 * old ones in place, without cutting the file first, so a reader still sees
 * the old bytes or the new.  A file we may not open for writing is left
 * exactly as it was.  A failure leaves errno saying why.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/win32.h"

namespace {

constexpr int kMaxLinkHops = 40;  // as many as the kernel follows in one path

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path with the links at its last component followed: the file a write
// through it reaches, which need not exist yet.  Empty for a loop of links.
std::string LinkTarget(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length < 0) return errno == EINVAL || errno == ENOENT ? path : "";
    if (length == static_cast<ssize_t>(sizeof link)) {
      errno = ENAMETOOLONG;
      return "";
    }
    const std::string next(link, static_cast<size_t>(length));
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  errno = ELOOP;
  return "";
}

bool ReadAll(int fd, unsigned char* buffer, DWORD size, DWORD* got) {
  *got = 0;
  while (*got < size) {
    const ssize_t n = read(fd, buffer + *got, size - *got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    *got += static_cast<DWORD>(n);
  }
  return true;
}

bool WriteAllAt(int fd, const unsigned char* data, DWORD size) {
  for (DWORD done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<DWORD>(n);
  }
  return true;
}

// What a file made now gets from open(): 0666 less the umask, as with fopen.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Runs a clean-up step without letting it change the errno of the failure.
template <typename Step>
void KeepingErrno(Step step) {
  const int saved = errno;
  step();
  errno = saved;
}

// Gives the fresh file the old one's mode and owner (a new file's mode when
// there is no old one); false when the owner cannot be copied.
bool TakeLikeness(int fd, const struct stat* old) {
  if (!old) return fchmod(fd, NewFileMode()) == 0;
  if (fchown(fd, old->st_uid, old->st_gid) != 0) return false;
  return fchmod(fd, old->st_mode & 07777) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A folder that is missing was one that could not be made: the nearest
// folder above it that exists says why (EACCES for a home the user may not
// write to), where a bare ENOENT would hide it.
void ExplainMissingFolder(std::string folder) {
  struct stat info {};
  bool missing = false;
  while (folder != "/" && lstat(folder.c_str(), &info) != 0 && errno == ENOENT) {
    folder = FolderOf(folder);
    missing = true;
  }
  errno = missing && access(folder.c_str(), W_OK | X_OK) != 0 ? errno : ENOENT;
}

bool ReplaceBeside(const std::string& target, const struct stat* old, const void* data,
                   DWORD size) {
  std::string fresh = target + ".XXXXXX";
  const int fd = mkostemp(fresh.data(), O_CLOEXEC);  // O_CREAT|O_EXCL, mode 0600
  if (fd < 0) {
    if (errno == ENOENT) ExplainMissingFolder(FolderOf(target));
    return false;
  }
  bool written = TakeLikeness(fd, old) &&
                 WriteAllAt(fd, static_cast<const unsigned char*>(data), size) && fsync(fd) == 0;
  if (written) {
    written = close(fd) == 0;
  } else {
    KeepingErrno([fd] { close(fd); });
  }
  if (!written || rename(fresh.c_str(), target.c_str()) != 0) {
    KeepingErrno([&fresh] { unlink(fresh.c_str()); });
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

// New bytes over the old ones, and only then the tail cut off.
bool OverwriteInPlace(int fd, const void* data, DWORD size) {
  if (!WriteAllAt(fd, static_cast<const unsigned char*>(data), size)) return false;
  if (ftruncate(fd, size) != 0) return false;
  return fsync(fd) == 0;
}

// The path's target opened for writing, untouched (-1 when it does not
// exist, *refused when it exists but is not a regular file we may write).
int OpenOldForWriting(const std::string& target, struct stat* info, bool* refused) {
  *refused = false;
  if (lstat(target.c_str(), info) != 0) {
    *refused = errno != ENOENT;
    return -1;
  }
  *refused = true;
  // What is no regular file (a FIFO, a device) takes no settings.
  if (!S_ISREG(info->st_mode)) {
    errno = S_ISDIR(info->st_mode) ? EISDIR : EOPNOTSUPP;
    return -1;
  }
  int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && (fstat(fd, info) != 0 || !S_ISREG(info->st_mode))) {
    close(fd);
    errno = EOPNOTSUPP;
    fd = -1;
  }
  *refused = fd < 0;
  return fd;
}

}  // namespace

// Up to size bytes from the start of a regular file (through links); 0 for
// anything else or on failure.  Never blocks.
DWORD ReadSmallFile(LPCSTR path, LPVOID buffer, DWORD size) {
  struct stat info {};
  if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  DWORD got = 0;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    ReadAll(fd, static_cast<unsigned char*>(buffer), size, &got);
  close(fd);
  return got;
}

// Makes the link target of path hold exactly these bytes; FALSE, with the
// old file as it was (or with the new bytes in place) and errno saying why,
// when that fails.
BOOL ReplaceSmallFile(LPCSTR path, LPCVOID data, DWORD size) {
  const std::string target = path ? LinkTarget(path) : "";
  if (target.empty()) {
    if (!path) errno = EINVAL;
    return FALSE;
  }
  struct stat info {};
  bool refused = false;
  const int old = OpenOldForWriting(target, &info, &refused);
  if (refused) return FALSE;
  const struct stat* oldInfo = old >= 0 ? &info : nullptr;
  // A file with a second name must stay that file: only in place keeps both.
  bool done = (old < 0 || info.st_nlink == 1) && ReplaceBeside(target, oldInfo, data, size);
  if (!done && old >= 0) done = OverwriteInPlace(old, data, size);
  if (old >= 0) KeepingErrno([old] { close(old); });
  return done ? TRUE : FALSE;
}
