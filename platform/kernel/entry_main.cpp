/*
 * entry_main.cpp: the process entry, the part of a Windows runtime's start-up
 * code that calls the GUI entry point.
 *
 * It turns argv into the Win32 command line, calls WinMain with the text after
 * the program's own name, and ends the process with WinMain's result through
 * ExitProcess, so the runtime's own exit processing does not run.
 *
 * Before anything else runs, the process gets a sound set of standard
 * streams: a descriptor 0, 1 or 2 that the caller closed is opened on
 * /dev/null, or the next file opened (the X connection, the termination pipe)
 * would take its number and every message meant for stderr would be written
 * into it.  SIGPIPE is ignored, so that a stderr nobody reads any more
 * cannot end the process when a line is written to it.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/internal.h"

namespace {

void SteadyStandardStreams(int, char**, char**) {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // open() takes the lowest free number, which is this one.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDWR);
  }
  signal(SIGPIPE, SIG_IGN);
}

// Runs before every constructor, ours and the libraries', so that no
// descriptor is opened before the three standard ones are in place.
[[gnu::section(".preinit_array"),
  gnu::used]] void (*gSteadyStandardStreams)(int, char**, char**) = SteadyStandardStreams;

// The command line after the quoted argv[0] and the blanks behind it.
LPSTR ArgumentsOf(LPSTR line) {
  char* p = line;
  if (*p == '"') {
    p = std::strchr(p + 1, '"');
    p = p ? p + 1 : line + std::strlen(line);
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandLineFromArgs(argc, argv);
  platform::SetProductBackendMaker(&platform::MakeProductBackend);
  int result = WinMain(GetModuleHandleA(nullptr), nullptr, ArgumentsOf(GetCommandLineA()), SW_SHOW);
  ExitProcess(static_cast<UINT>(result));
}
