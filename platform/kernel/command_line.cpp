/*
 * command_line.cpp: the process command line and character stepping.
 *
 * Linux hands the process an argv vector; the saver wants the single
 * command-line string of Win32.  We rebuild it once: argv[0] in double
 * quotes, then every further argument after one space, unchanged.  A double
 * quote inside argv[0] is left out, since it would end the quoted name early
 * and turn the rest of the name into the switch; a Windows file name never
 * holds one, and the saver does not look at its own name.  Text is UTF-8, so
 * CharNextA steps over one UTF-8 sequence.
 */
#include <string>

#include "platform/internal.h"

namespace {

std::string& CommandLine() {
  static std::string line = "\"brovelin\"";
  return line;
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The length of the well-formed UTF-8 sequence at p, or 1 when the bytes there
// do not form one (a stray continuation byte, an overlong form, a surrogate,
// a code point above U+10FFFF, or a sequence cut short by the end).
int SequenceLength(const unsigned char* p) {
  unsigned char lead = p[0];
  int length;
  unsigned char secondMin = 0x80, secondMax = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondMin = 0xA0;  // shorter forms are overlong
    if (lead == 0xED) secondMax = 0x9F;  // U+D800..U+DFFF are surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondMin = 0x90;
    if (lead == 0xF4) secondMax = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (p[1] < secondMin || p[1] > secondMax) return 1;
  for (int i = 2; i < length; ++i) {
    if (!IsContinuation(p[i])) return 1;
  }
  return length;
}

}  // namespace

namespace platform {

// Rebuilds the command line: argv[0] quoted (less its own quotes), then each
// argument after one space.
void SetCommandLineFromArgs(int argc, char** argv) {
  std::string line = "\"";
  for (const char* p = argc > 0 ? argv[0] : nullptr; p && *p; ++p) {
    if (*p != '"') line += *p;
  }
  line += '"';
  for (int i = 1; i < argc && argv[i]; ++i) {
    line += ' ';
    line += argv[i];
  }
  CommandLine() = line;
}

}  // namespace platform

// The line set from argv; the same buffer every time.
LPSTR GetCommandLineA() { return CommandLine().data(); }

// The next character: one UTF-8 sequence on, one byte for anything else, and
// never past the terminating zero.
LPSTR CharNextA(LPCSTR p) {
  if (!p || *p == '\0') return const_cast<LPSTR>(p);
  return const_cast<LPSTR>(p) + SequenceLength(reinterpret_cast<const unsigned char*>(p));
}
