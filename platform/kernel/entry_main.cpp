/*
 * entry_main.cpp: the process entry, the part of a Windows runtime's start-up
 * code that calls the GUI entry point.
 *
 * It turns argv into the Win32 command line, calls WinMain with the text after
 * the program's own name, and ends the process with WinMain's result through
 * ExitProcess, so the runtime's own exit processing does not run.
 */
#include <cstring>

#include "platform/internal.h"

namespace {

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
  int result = WinMain(GetModuleHandleA(nullptr), nullptr, ArgumentsOf(GetCommandLineA()), SW_SHOW);
  ExitProcess(static_cast<UINT>(result));
}
