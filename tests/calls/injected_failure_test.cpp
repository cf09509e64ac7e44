/*
 * injected_failure_test.cpp: every failure branch of the set-up and of the
 * host, taken by making one platform call fail with its documented failure
 * value (traced.h), and the settings file refused at open and at write, by
 * the system and by the platform's calls.  Each run must end as documented: the exit code, one beep where
 * the palette cannot be realised, the fallbacks taken, frames still drawn,
 * and every GDI object given back.
 */
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <vector>

#include "tests/calls/calls_fixture.h"

namespace {

using calltrace::Log;
using calltrace::Matches;
using calltrace::Names;
using calltrace::Row;

// How many recorded calls (messages aside) match the row, leaving out those
// made for a message the test sent itself.
int CallsLike(const char* row, UINT testsMessage = WM_QUERYNEWPALETTE) {
  int count = 0, skipBelow = -1;
  for (const calltrace::Record& r : Log()) {
    if (skipBelow >= 0 && r.depth > skipBelow) continue;
    skipBelow = r.isMessage && r.message == testsMessage ? r.depth : -1;
    Names fresh;
    if (!r.isMessage && Matches({&r}, {{row}}, fresh)) ++count;
  }
  return count;
}

class InjectedFailure : public SaverCalls {
 protected:
  // A full-screen run on a display of this depth, ended by a key at 130 ms;
  // its exit code.  The live GDI objects before it are in gdiBefore.
  int runFullScreen(int bitsPerPixel, bool win9x = false) {
    headless::Config config;
    config.bitsPerPixel = bitsPerPixel;
    config.win9x = win9x;
    install(config);
    sim_->keyDown(after(130), 'A');
    gdiBefore = platform::LiveGdiObjectCount();
    return run("/s");
  }
  int gdiBefore = 0;
};

/* ---- The scene's set-up ------------------------------------------------------------- */

struct SetUpFailure {
  const char* operation;
  int nth;  // which call of it fails
  int bitsPerPixel;
  int beeps;
  std::vector<std::pair<const char*, int>> calls;  // rows, and how often the run makes them
};

// A table laid out by hand, a case to a line or two.
// clang-format off
const SetUpFailure kSetUpFailures[] = {
    // No timer: frames renew themselves by invalidation (they keep coming, as
    // every case checks), and no timer is killed.
    {"SetTimer", 1, 32, 0, {{"SetTimer(_, 1, 40, null)", 1}, {"KillTimer(_, _)", 0}}},
    // A DIB section refused: that image is loaded with LoadBitmapA instead.
    {"CreateDIBSection", 1, 8, 0, {{"LoadBitmapA(_, 172)", 1}, {"LoadBitmapA(_, 173)", 0}}},
    {"CreateDIBSection", 2, 8, 0, {{"LoadBitmapA(_, 172)", 0}, {"LoadBitmapA(_, 173)", 1}}},
    // No square bitmap: nothing to delete for it; the frames draw into nothing.
    {"CreateCompatibleBitmap", 1, 32, 0, {{"DeleteObject(_)", 9}}},
    // A DC refused (face, square, balls, mask): tear-down deletes the three that exist.
    {"CreateCompatibleDC", 1, 32, 0, {{"DeleteDC(_)", 3}, {"DeleteObject(_)", 10}}},
    {"CreateCompatibleDC", 2, 32, 0, {{"DeleteDC(_)", 3}, {"DeleteObject(_)", 10}}},
    {"CreateCompatibleDC", 3, 32, 0, {{"DeleteDC(_)", 3}, {"DeleteObject(_)", 10}}},
    {"CreateCompatibleDC", 4, 32, 0, {{"DeleteDC(_)", 3}, {"DeleteObject(_)", 10}}},
    // No palette: nothing selected or realised, no beep, still DIB sections;
    // WM_QUERYNEWPALETTE (sent by the test) does nothing.
    {"CreatePalette", 1, 8, 0,
     {{"SelectPalette(_, _, _)", 0}, {"RealizePalette(_)", 0}, {"CreateDIBSection(_, _, _, _, _, _)", 2},
      {"DeleteObject(_)", 10}}},
    // The selection refused: no realisation and no beep.
    {"SelectPalette", 1, 8, 0, {{"RealizePalette(_)", 0}, {"MessageBeep(_)", 0}}},
    // The realisation refused: one beep of type MB_OK, and the palette stays in use.
    {"RealizePalette", 1, 8, 1, {{"MessageBeep(MB_OK)", 1}, {"DeleteObject(_)", 11}}},
};
// clang-format on

TEST_F(InjectedFailure, SetUpGoesOnWhateverACallGives) {
  for (const SetUpFailure& c : kSetUpFailures) {
    SCOPED_TRACE(std::string(c.operation) + " call " + std::to_string(c.nth) + " fails, " +
                 std::to_string(c.bitsPerPixel) + " bits");
    headless::Config config;
    config.bitsPerPixel = c.bitsPerPixel;
    install(config);
    calltrace::FailCall(c.operation, c.nth);
    sim_->at(after(60), [] { SendMessageA(hostState.saverWindow, WM_QUERYNEWPALETTE, 0, 0); });
    sim_->keyDown(after(130), 'A');
    const int gdi = platform::LiveGdiObjectCount();
    EXPECT_EQ(run("/s"), 0);
    EXPECT_TRUE(std::any_of(Log().begin(), Log().end(), [](const calltrace::Record& r) {
      return r.injected;
    })) << "the failure was never taken";
    EXPECT_EQ(sim_->beeps(), c.beeps);
    for (const auto& [row, times] : c.calls) EXPECT_EQ(CallsLike(row), times) << row;
    EXPECT_GE(CallsLike("GetPixel(_, 0, 0)"), 3) << "frames stopped";
    EXPECT_EQ(platform::LiveGdiObjectCount(), gdi) << "GDI objects left behind";
    const calltrace::Record* query = calltrace::MessageRecord(WM_QUERYNEWPALETTE);
    ASSERT_NE(query, nullptr);
    Names names;
    const bool havePalette = c.bitsPerPixel == 8 && std::string(c.operation) != "CreatePalette";
    EXPECT_TRUE(Matches(
        {query},
        {{havePalette ? "WM_QUERYNEWPALETTE(_, 0, 0) -> 1" : "WM_QUERYNEWPALETTE(_, 0, 0) -> 0"}},
        names));
  }
}

/* ---- The host: no class, no window -------------------------------------------------- */

BOOL AcceptingVerifier(HWND) { return TRUE; }

// With the password hook loaded (the 9x family, protection wanted), a class
// that cannot be registered or a window that cannot be made runs no loop,
// and the hook is released all the same.
TEST_F(InjectedFailure, NoClassOrNoWindowRunsNoLoopAndReleasesTheHook) {
  for (const char* operation : {"RegisterClassA", "CreateWindowExA"}) {
    SCOPED_TRACE(operation);
    headless::Config config;
    config.win9x = true;
    install(config);
    platform::UnregisterAllModules();
    platform::ClearRegistry();
    static const platform::ModuleExport exports[] = {
        {"VerifyScreenSavePwd",
         reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(AcceptingVerifier))}};
    platform::RegisterModule("PASSWORD.CPL", exports, 1);
    const DWORD wanted = 1;
    platform::SetRegistryValue("Control Panel\\Desktop", "ScreenSaveUsePassword", &wanted,
                               sizeof wanted);
    calltrace::FailCall(operation);
    const int gdi = platform::LiveGdiObjectCount();
    EXPECT_EQ(run("/s"), kNoWindowExitCode);
    EXPECT_EQ(hostState.saverWindow, nullptr);
    EXPECT_EQ(CallsLike("GetMessageA(_, _, _, _)"), 0);
    EXPECT_EQ(CallsLike("CreateWindowExA(_, _, _, _, _, _, _, _, _, _, _, _)"),
              std::string(operation) == "CreateWindowExA" ? 1 : 0);
    EXPECT_EQ(platform::ModuleLoadCount("PASSWORD.CPL"), 0) << "the hook stayed loaded";
    EXPECT_EQ(sim_->saverRunningCalls(), (std::vector<UINT>{1, 0}));
    EXPECT_EQ(platform::LiveGdiObjectCount(), gdi);
    platform::UnregisterAllModules();
    platform::ClearRegistry();
  }
}

/* ---- The settings file -------------------------------------------------------------- */

// Presses the dialog's OK button once it is up, and Enter a little later,
// which closes the message box of a save that failed.
void PressOkAt(headless::Simulator& sim, DWORD tick) {
  sim.at(tick, [] { SendMessageA(FindWindowA("#32770", nullptr), WM_COMMAND, 2000, 0); });
  sim.keyDown(tick + 100, VK_RETURN);
}

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The kernel refuses to open any file in /proc/self, even for root: the
// scene reads the default byte (hexagonal hands, balls, normal priority) and
// the dialog's OK saves nothing, says so and ends the dialog with 2.
TEST_F(InjectedFailure, SettingsRefusedAtOpen) {
  setenv("XDG_CONFIG_HOME", "/proc/self", 1);
  EXPECT_EQ(runFullScreen(32), 0);
  EXPECT_EQ(CallsLike("CreateCompatibleBitmap(_, 326, 326)"), 1) << "balls on";
  EXPECT_GE(CallsLike("Polygon(_, _, 7)"), 3) << "hexagonal hands";
  EXPECT_EQ(CallsLike("SetThreadPriority(_, _)"), 0);

  install();
  PressOkAt(*sim_, after(100));
  const int gdi = platform::LiveGdiObjectCount();
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("/c"), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "brovelin: cannot save the settings to /proc/self/Brovelin.ini: No such file or "
            "directory\n");
  EXPECT_FALSE(std::filesystem::exists("/proc/self/Brovelin.ini"));
  EXPECT_EQ(platform::LiveGdiObjectCount(), gdi);
}

// A write that the system refuses everywhere (here: no file may grow) keeps
// the byte the user had, leaves nothing beside it, says why, and the dialog
// ends with 2.
TEST_F(InjectedFailure, SettingsRefusedAtWrite) {
  { std::ofstream(settingsFile(), std::ios::binary).put(char(0xC1)); }
  install();
  PressOkAt(*sim_, after(100));
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit none = before;
  none.rlim_cur = 0;
  sighandler_t previous = signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  const int result = run("/c");  // its line on stderr is lost too: no file may grow
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(FileBytes(settingsFile()), std::vector<char>{char(0xC1)});
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) ++entries, (void)entry;
  EXPECT_EQ(entries, 1) << "a file was left beside the settings";
}

// The same two refusals made by the platform's own calls: a byte the user
// had is then read as no byte at all, and a refused save keeps it.
TEST_F(InjectedFailure, SettingsCallsRefused) {
  { std::ofstream(settingsFile(), std::ios::binary).put(char(0xC0)); }
  install();
  sim_->keyDown(after(130), 'A');
  calltrace::FailCall("ReadSmallFile");
  EXPECT_EQ(run("/s"), 0);
  EXPECT_EQ(CallsLike("CreateCompatibleBitmap(_, 326, 326)"), 1) << "the default byte: balls on";
  EXPECT_GE(CallsLike("Polygon(_, _, 7)"), 3) << "the default byte: hexagonal hands";
  EXPECT_EQ(CallsLike("SetThreadPriority(_, _)"), 0);

  install();
  calltrace::FailCall("ReplaceSmallFile");
  PressOkAt(*sim_, after(100));
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("/c"), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save the settings"),
            std::string::npos);
  EXPECT_EQ(CallsLike("ReplaceSmallFile(_, _, 1) -> FALSE"), 1);
  EXPECT_EQ(FileBytes(settingsFile()), std::vector<char>{char(0xC0)});
}

}  // namespace
