/*
 * fuzz_command_line.cpp: arbitrary argv vectors through start-up: the
 * command line rebuilt from them, the saver's path and the blanks stepped
 * over, the switch decoded for both platform families and its owner resolved
 * on the simulator.  The input is the arguments separated by zero bytes.
 */
#include <cstring>
#include <string>
#include <vector>

#include "host/saver_host.h"
#include "platform/backend/headless/headless.h"
#include "platform/internal.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The pointer stayed inside the text (its zero included).
void CheckInside(LPCSTR p, const char* text, const char* what) {
  if (p < text || p > text + std::strlen(text)) fuzz::Fail(what);
}

// Decimal digits as an unsigned 32-bit value that wraps, from scratch.
DWORD ReferenceNumber(LPCSTR p) {
  uint64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = (value * 10 + uint64_t(*p - '0')) & 0xFFFFFFFFu;
  return DWORD(value);
}

void CheckChoice(const SwitchChoice& choice, bool win9x) {
  if (!choice.recognised) return;
  if (choice.mode == SaverMode::ChangePassword && !win9x) fuzz::Fail("/a accepted on NT");
  if (choice.mode == SaverMode::Run && choice.owner != OwnerRule::None)
    fuzz::Fail("/s with an owner");
  if (choice.mode == SaverMode::Preview && choice.owner != OwnerRule::NumberOnly)
    fuzz::Fail("/p without its own number");
  ResolveOwner(choice);  // asks the simulator IsWindow and GetForegroundWindow
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  headless::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  std::vector<std::string> arguments;
  while (!input.done() && arguments.size() < 16) arguments.push_back(input.text());
  if (arguments.empty()) arguments.emplace_back();
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  platform::SetCommandLineFromArgs(int(arguments.size()), argv.data());

  const char* line = GetCommandLineA();
  LPCSTR afterPath = SkipSaverPath(line);
  CheckInside(afterPath, line, "SkipSaverPath left the line");
  LPCSTR argumentText = SkipBlanks(afterPath);
  CheckInside(argumentText, line, "SkipBlanks left the line");
  for (bool win9x : {false, true}) CheckChoice(DecodeSwitch(argumentText, win9x), win9x);
  // Every suffix of the line is also a possible argument text.
  for (const char* p = line; *p; p = CharNextA(p)) {
    CheckInside(CharNextA(p), line, "CharNextA left the line");
    if (ParseWindowHandle(p) != ReferenceNumber(p)) fuzz::Fail("window number differs");
    DecodeSwitch(p, true);
  }
  return 0;
}
