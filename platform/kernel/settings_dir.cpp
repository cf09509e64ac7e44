/*
 * settings_dir.cpp: the Windows directory and thread priority on Linux.
 *
 * GetWindowsDirectoryA names the user's configuration folder, where the
 * settings file lives: $XDG_CONFIG_HOME, or HOME/.config when that is unset,
 * empty or relative.  HOME is $HOME, or the home folder of the user's passwd
 * entry when $HOME is unset, empty or relative (a relative one would name a
 * folder under whatever the current directory happens to be), as other
 * programs find it.  The folder is created (mode 0700) when missing so that a
 * new user's first save works.  SetThreadPriority maps the lower Win32
 * priorities onto the calling thread's nice value.
 */
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

// Documented value of the pseudo handle for the calling thread.
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// The home folder of the user's own passwd entry; empty when there is none
// or it is not absolute.
std::string PasswdHome() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int error;
  while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (error != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') return "";
  return found->pw_dir;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  return PasswdHome();
}

std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.config";
}

// Creates each missing component of an absolute path, as mkdir -p does.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

// The nice value each supported priority asks for; the lowest priorities
// only ever make the thread nicer.
bool NiceFor(int priority, int& nice) {
  switch (priority) {
    case -15: nice = 19; return true;  // THREAD_PRIORITY_IDLE
    case THREAD_PRIORITY_LOWEST: nice = 10; return true;
    case -1: nice = 5; return true;  // THREAD_PRIORITY_BELOW_NORMAL
    case THREAD_PRIORITY_NORMAL: nice = 0; return true;
    default: return false;
  }
}

}  // namespace

// The folder's length, without the NUL; 0 when it is unknown or does not fit
// (the buffer then holds an empty string).
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  std::string folder = ConfigFolder();
  if (buffer && size) buffer[0] = '\0';
  if (folder.empty() || !buffer || folder.size() + 1 > size) return 0;
  MakeFolders(folder);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<UINT>(folder.size());
}

// The pseudo handle that names the calling thread.
HANDLE GetCurrentThread() { return kCurrentThread; }

// Sets the calling thread's nice value for idle, lowest, below-normal or
// normal priority; FALSE for another thread, another priority or a refusal.
// A lower priority never makes an already nicer thread (one that xscreensaver
// started niced, say) more urgent.
BOOL SetThreadPriority(HANDLE thread, int priority) {
  int nice = 0;
  if (thread != kCurrentThread || !NiceFor(priority, nice)) return FALSE;
  const id_t self = static_cast<id_t>(gettid());
  if (priority < THREAD_PRIORITY_NORMAL) {
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, self);
    if (errno == 0 && current > nice) nice = current;
  }
  return setpriority(PRIO_PROCESS, self, nice) == 0;
}
