/*
 * kernel_test.cpp: the command line, character stepping, modules, registry,
 * version, process exit and the fault guard.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/internal.h"

namespace {

// The expected text is the program name in quotes with any quote inside it removed, then one space
// and the raw text for each argument. So {"my saver", "a b", ""} ends in a blank, the space that
// belongs to the empty argument.
TEST(CommandLine, QuotesTheProgramAndKeepsArgumentsAsGiven) {
  struct Case {
    std::vector<const char*> argv;
    const char* expected;
  } cases[] = {
      {{"/usr/bin/brovelin"}, "\"/usr/bin/brovelin\""},
      {{"brovelin", "/s"}, "\"brovelin\" /s"},
      {{"brovelin", "/p", "12345"}, "\"brovelin\" /p 12345"},
      {{"my saver", "a b", ""},
       "\"my saver\" a b "},  // spaces inside stay, an empty argument still gets its space
      {{"x", "\t/c:7"}, "\"x\" \t/c:7"},
      {{"my\"saver", "/x"}, "\"mysaver\" /x"},    // a quote would end the program name early
      {{"b", "say \"hi\""}, "\"b\" say \"hi\""},  // arguments keep theirs
  };
  // The pointer array is built afresh for each row because the function takes a char** in the
  // style of main, without const.
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    platform::SetCommandLineFromArgs(static_cast<int>(argv.size()), argv.data());
    EXPECT_STREQ(c.expected, GetCommandLineA());
  }
}

// A well-formed UTF-8 sequence is stepped over whole; malformed input moves by a single byte, so a
// scan still makes progress and cannot jump over the terminating zero. For "\xE2\x82" a trusting
// three-byte step would land beyond the zero, hence a step of 1.
TEST(CharNextA, StepsOverOneUtf8SequenceOrOneByte) {
  struct Case {
    const char* text;
    int step;
    const char* why;
  } cases[] = {
      {"", 0, "never past the terminating zero"},
      {"a", 1, "ASCII"},
      {"\x01", 1, "control byte"},
      {"\xC5\xA1x", 2, "U+0161, two bytes"},
      {"\xE2\x82\xAC", 3, "U+20AC, three bytes"},
      {"\xF0\x9F\x98\x80", 4, "U+1F600, four bytes"},
      {"\x80x", 1, "stray continuation byte"},
      {"\xC0\x80", 1, "overlong NUL"},
      {"\xC1\xBF", 1, "overlong two-byte form"},
      {"\xE0\x80\x80", 1, "overlong three-byte form"},
      {"\xED\xA0\x80", 1, "surrogate"},
      {"\xF4\x90\x80\x80", 1, "above U+10FFFF"},
      {"\xF5\x80\x80\x80", 1, "invalid lead byte"},
      {"\xFF", 1, "invalid lead byte 0xFF"},
      {"\xC5", 1, "cut short by the end: stops on the zero"},
      {"\xE2\x82", 1, "cut short after two of three bytes"},
      {"\xE2x\xAC", 1, "a non-continuation byte inside"},
  };
  // EXPECT_EQ on char pointers compares addresses, not text, which is what a step count needs.
  for (const Case& c : cases) {
    EXPECT_EQ(c.text + c.step, CharNextA(c.text)) << c.why;
  }
}

// Only the address matters here: the test looks it up by export name and does not call it.
INT_PTR StandIn() { return 42; }

TEST(Modules, TableOfStandInsWithLoadCounts) {
  headless::Install();
  EXPECT_EQ(nullptr, LoadLibraryA("PASSWORD.CPL")) << "Linux has none of the Windows modules";
  EXPECT_EQ(nullptr, GetModuleHandleA("IMM32.DLL"));
  EXPECT_NE(nullptr, GetModuleHandleA(nullptr));
  EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));

  platform::ModuleExport exports[] = {{"VerifyScreenSavePwd", StandIn}};
  HMODULE registered = platform::RegisterModule("password.cpl", exports, 1);
  HMODULE loaded = LoadLibraryA("PASSWORD.CPL");
  EXPECT_EQ(registered, loaded) << "names compare case-insensitively";
  EXPECT_EQ(loaded, LoadLibraryA("Password.Cpl"));
  // Registering the module takes no reference; the two loads since then make the count 2, and the
  // two successful FreeLibrary calls below bring it back to 0.
  EXPECT_EQ(2, platform::ModuleLoadCount("PASSWORD.CPL"));
  EXPECT_EQ(StandIn, GetProcAddress(loaded, "VerifyScreenSavePwd"));
  EXPECT_EQ(nullptr, GetProcAddress(loaded, "verifyscreensavepwd")) << "export names are exact";
  EXPECT_EQ(nullptr, GetProcAddress(loaded, "Missing"));
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_FALSE(FreeLibrary(loaded)) << "no reference is left to drop";
  EXPECT_EQ(0, platform::ModuleLoadCount("PASSWORD.CPL"));
  // With the default extension added, the bare name becomes PASSWORD.DLL, which does not match the
  // registered PASSWORD.CPL. The same rule lets "mpr" find MPR.DLL below.
  EXPECT_EQ(nullptr, LoadLibraryA("PASSWORD")) << "a bare name means PASSWORD.DLL";
  HMODULE mpr = platform::RegisterModule("MPR.DLL", nullptr, 0);
  EXPECT_EQ(mpr, LoadLibraryA("mpr"));
}

TEST(Registry, QueriesReportSizesAndMoreData) {
  headless::Install();
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key))
      << "the store is empty on Linux";
  // One array serves two values: its first four bytes read as the little-endian DWORD 1, and all
  // five make a value one byte too long for a DWORD buffer.
  const BYTE value[] = {1, 0, 0, 0, 0};
  platform::SetRegistryValue("Control Panel\\Desktop", "ScreenSaveUsePassword", value, 4);
  platform::SetRegistryValue("Control Panel\\Desktop", "Long", value, 5);
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CURRENT_USER, "control panel\\DESKTOP", &key));

  DWORD data = 0, size = 4;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "screensaveusepassword", nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(&data), &size));
  EXPECT_EQ(1u, data);
  EXPECT_EQ(4u, size);

  // A recognisable pattern, so that even a partial copy into the buffer would show.
  data = 0x12345678;
  size = 4;
  EXPECT_EQ(ERROR_MORE_DATA,
            RegQueryValueExA(key, "Long", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size));
  EXPECT_EQ(5u, size) << "the size needed comes back";
  EXPECT_EQ(0x12345678u, data) << "nothing is written on ERROR_MORE_DATA";

  // A size of 0 with a null buffer is a question, not a buffer that is too small, so it succeeds
  // instead of giving ERROR_MORE_DATA.
  size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Long", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(5u, size) << "a null buffer asks for the size";
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegQueryValueExA(key, "Absent", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(key, "Long", nullptr, nullptr, nullptr, &size))
      << "a closed key is no key";
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));

  // No value was stored directly under "Control Panel"; it can be opened because the path of a
  // stored value runs through it.
  HKEY parent = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel", &parent))
      << "a key on the way to a value exists";
  RegCloseKey(parent);
}

// The caller states the structure's size before the call, and a size other than 148 is refused
// here. The top bit of GetVersion tells the families apart: clear on NT, set on 9x.
TEST(Version, FamiliesAndTheSizeField) {
  headless::Install();
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = 156;
  EXPECT_FALSE(GetVersionExA(&info)) << "only the 148-byte form is known";
  info.dwOSVersionInfoSize = 148;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), info.dwPlatformId);
  EXPECT_EQ(0u, GetVersion() & 0x80000000u);

  // Installing again with another configuration switches the family. The structure is reused, so
  // its size field must still hold 148 from the call above.
  headless::Config nine;
  nine.win9x = true;
  headless::Install(nine);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS), info.dwPlatformId);
  EXPECT_EQ(4u, info.dwMajorVersion);
  EXPECT_EQ(10u, info.dwMinorVersion);
  EXPECT_NE(0u, GetVersion() & 0x80000000u);
}

// The simulator records the state argument of each call in order, so switching on and then off
// leaves {1, 0}.
TEST(SystemParameters, ScreenSaverRunningReachesTheSimulator) {
  headless::Simulator& sim = headless::Install();
  BOOL previous = 7;
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, &previous, 0));
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0));
  EXPECT_TRUE(previous) << "the previous state comes back";
  EXPECT_EQ((std::vector<UINT>{1, 0}), sim.saverRunningCalls());
}

// The exit status keeps eight bits: 0xFFFFFFFF becomes 255 and 0x102 becomes 2. EXPECT_EXIT runs
// the call in a child process, so the test process survives it, and the DeathTest suffix makes
// GoogleTest run this suite before the ordinary ones.
TEST(ExitProcessDeathTest, ExitsWithTheLowEightBits) {
  EXPECT_EXIT(ExitProcess(static_cast<UINT>(-1)), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(ExitProcess(0x102), testing::ExitedWithCode(2), "");
}

// The guarded bodies.
int WritesToAnUnmappedPage(void* page) {
  *static_cast<volatile int*>(page) = 1;
  // Reached only if the write did not fault; the 1 would then differ from the guard's fault result
  // of -3.
  return 1;
}
int Returns5(void*) { return 5; }

// A null new action makes sigaction report the current one without changing it.
struct sigaction CurrentAction(int signalNumber) {
  struct sigaction now;
  sigaction(signalNumber, nullptr, &now);
  return now;
}

// Does nothing: its address is the mark by which the test recognises the handler that was
// installed before the guard.
void MarkerHandler(int) {}

TEST(FaultGuard, CatchesASegfaultAndRestoresTheHandlers) {
  struct sigaction marker;
  std::memset(&marker, 0, sizeof marker);
  marker.sa_handler = MarkerHandler;
  struct sigaction saved;
  sigaction(SIGSEGV, &marker, &saved);

  // The page is mapped with no access rights, so the write is certain to raise SIGSEGV and nothing
  // else can be using that address.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, page);
  struct Context {
    void* page;
    int faults;
  } context{page, 0};
  // The guarded body and the fault callback both get the same context pointer, which is how the
  // count gets out. On a fault the body's result is lost and the last argument, -3, is returned
  // instead.
  int result =
      RunGuarded([](void* c) { return WritesToAnUnmappedPage(static_cast<Context*>(c)->page); },
                 &context, [](void* c) { ++static_cast<Context*>(c)->faults; }, -3);
  EXPECT_EQ(-3, result);
  EXPECT_EQ(1, context.faults);
  EXPECT_EQ(MarkerHandler, CurrentAction(SIGSEGV).sa_handler) << "the previous handler is back";

  EXPECT_EQ(5, RunGuarded(Returns5, nullptr, nullptr, -3)) << "no fault: the body's result";
  EXPECT_EQ(MarkerHandler, CurrentAction(SIGSEGV).sa_handler);

  // The handler that was in place before the marker goes back, so later tests do not run with one
  // that ignores a segfault.
  munmap(page, 4096);
  sigaction(SIGSEGV, &saved, nullptr);
}

TEST(FaultGuard, CatchesARaisedSignalAndLeavesOthersAlone) {
  struct sigaction before = CurrentAction(SIGFPE);
  int faults = 0;
  // Had the signal been ignored, raise would return 0 and that would be the result; the 9 shows
  // that the body was abandoned. The fault callback counts one call.
  int result = RunGuarded([](void*) { return raise(SIGFPE); }, &faults,
                          [](void* c) { ++*static_cast<int*>(c); }, 9);
  EXPECT_EQ(9, result);
  EXPECT_EQ(1, faults);
  EXPECT_EQ(before.sa_handler, CurrentAction(SIGFPE).sa_handler);
}

}  // namespace

namespace {

TEST(Clock, LocalTimeAdvancesWithTheVirtualClock) {
  headless::Config config;
  // SYSTEMTIME puts the day of the week between month and day, so 4 is Thursday and 31 the date.
  // Adding 600 ms to 23:59:59.500 gives 00:00:00.100 on 1 January 2027, weekday 5.
  config.localTime = SYSTEMTIME{2026, 12, 4, 31, 23, 59, 59, 500};  // a Thursday
  headless::Simulator& sim = headless::Install(config);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_EQ(59, t.wSecond);
  EXPECT_EQ(500, t.wMilliseconds);
  sim.advance(600);
  GetLocalTime(&t);
  EXPECT_EQ((std::vector<WORD>{2027, 1, 5, 1, 0, 0, 0, 100}),
            (std::vector<WORD>{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute,
                               t.wSecond, t.wMilliseconds}))
      << "over midnight into a new year, on a Friday";
  DWORD before = GetTickCount();
  Sleep(250);
  EXPECT_EQ(before + 250, GetTickCount()) << "Sleep moves the virtual clock";
}

}  // namespace

namespace {

// Deeper than any stack, as far as the compiler can tell.
int Recurse(int depth) {
  // The volatile array gives each call a real frame of at least 512 bytes, and the addition after
  // the recursive call hinders turning it into a loop. Reaching the depth limit would take about 1
  // TiB of stack.
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth < 0x7FFFFFFF) return Recurse(depth + 1) + frame[0];
  return frame[0];
}

// A signal handler normally runs on the stack of the thread it interrupts, and here that stack is
// used up. The fault can be caught only if the handler has a separate one.
TEST(FaultGuard, CatchesAStackOverflowOnItsOwnStack) {
  int faults = 0;
  int result = RunGuarded([](void*) { return Recurse(0); }, &faults,
                          [](void* c) { ++*static_cast<int*>(c); }, -7);
  EXPECT_EQ(-7, result);
  EXPECT_EQ(1, faults);
}

}  // namespace
