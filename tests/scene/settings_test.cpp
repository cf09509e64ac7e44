/*
 * settings_test.cpp: the settings byte and its file in a real scratch
 * folder (XDG_CONFIG_HOME): the path, the scene's decoding of every kind of
 * byte, the file cases that must fall back to the default or write nothing,
 * and the thread priority that bit 7 lowers.
 */
#include "scene/settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "host/saver_host.h"
#include "scene/scene_options.h"
#include "scene/scene_state.h"
#include "tests/common/processes.h"
#include "tests/common/test_files.h"
#include "tests/scene/settings_folder.h"

namespace {

using restest::Bytes;

// The calling thread's nice value, field 19 of /proc/thread-self/stat.
int ThreadNice() {
  std::ifstream in("/proc/thread-self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 19; ++i) fields >> field;
  return std::stoi(field);
}

// The lowest priority is nice 10, or the thread's own nice value when the
// tests already run nicer than that.
int LoweredNice(int before) { return std::max(before, 10); }

// Runs f on a thread of its own, so that a lowered priority dies with it.
template <typename F>
void OnFreshThread(F f) {
  std::thread t(f);
  t.join();
}

// ApplySceneSettings on a fresh thread: its nice value before and after.
std::pair<int, int> NiceAroundSceneSettings() {
  int before = 0, after = 0;
  OnFreshThread([&] {
    before = ThreadNice();
    ApplySceneSettings();
    after = ThreadNice();
  });
  return {before, after};
}

/* ---- Path and folder ------------------------------------------------------------ */

TEST_F(SettingsFolder, PathIsTheFolderAndTheFileNameAppendedUnchanged) {
  EXPECT_EQ(SettingsFilePath(), scratch_.path() + "/Brovelin.ini");
  // A trailing separator stays: nothing is removed or added.
  UseFolder(scratch_.path() + "/");
  EXPECT_EQ(SettingsFilePath(), scratch_.path() + "//Brovelin.ini");
}

TEST_F(SettingsFolder, MissingFolderIsCreatedPrivateSoTheFirstSaveWorks) {
  std::string folder = scratch_.path() + "/new/config";
  UseFolder(folder);
  SaveClockSettings(0x40);
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(restest::ReadBytes(folder + "/Brovelin.ini"), Bytes{0x40});
}

// A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored too.
TEST_F(SettingsFolder, HomeConfigServesWhenXdgIsUnsetEmptyOrRelative) {
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  setenv("HOME", scratch_.path().c_str(), 1);
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    if (xdg) {
      setenv("XDG_CONFIG_HOME", xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(SettingsFilePath(), scratch_.path() + "/.config/Brovelin.ini")
        << (xdg ? xdg : "unset");
  }
  EXPECT_TRUE(std::filesystem::is_directory(scratch_.path() + "/.config"));
  setenv("HOME", savedHome.c_str(), 1);
}

// The home folder of nobody's passwd entry, where a process run as nobody
// without a usable HOME keeps its settings.
std::string NobodysHome() {
  const struct passwd* entry = getpwuid(restest::kNobody);
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Without a usable HOME (unset, empty, or relative: it would name a folder
// under the current directory) the home of the user's passwd entry serves,
// as for other programs.  Run as nobody, whose entry names a folder that
// does not exist, so that nothing is made in a real home; the save then
// fails and says why, and nothing is made where the process stands, in a
// folder nobody may write to.
TEST_F(SettingsFolder, PasswdHomeServesWhenHomeIsUnsetEmptyOrRelative) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  const std::string home = NobodysHome();
  if (home.empty() || home[0] != '/' || std::filesystem::exists(home))
    GTEST_SKIP() << "nobody's home must be a folder that does not exist: " << home;
  std::filesystem::permissions(scratch_.path(), std::filesystem::perms::all);
  for (const char* badHome : {static_cast<const char*>(nullptr), "", "home", "./home", "~"}) {
    SCOPED_TRACE(badHome ? badHome : "unset");
    const int status = restest::AsNobody(scratch_.path(), [&] {
      unsetenv("XDG_CONFIG_HOME");
      if (badHome) {
        setenv("HOME", badHome, 1);
      } else {
        unsetenv("HOME");
      }
      if (chdir(scratch_.path().c_str()) != 0) return 2;
      if (SettingsFilePath() != home + "/.config/Brovelin.ini") return 3;
      if (SaveClockSettings(0x00) == 0) return 4;
      return LoadClockSettings() == SETTINGS_DEFAULT ? 0 : 5;
    });
    if (status == restest::kOutOfReach) GTEST_SKIP() << "nobody cannot reach " << scratch_.path();
    EXPECT_EQ(status, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() + "/home"));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() + "/~"));
}

// A home the user may not write to: with no configuration folder yet the
// save cannot make one, and with one the file cannot be written; each says
// EACCES and leaves what was there.
TEST_F(SettingsFolder, UnwritableHomeSaysWhyAndLeavesItAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  namespace fs = std::filesystem;
  const std::string home = scratch_.path() + "/home";
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::create_directory(home);
  fs::permissions(home, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  auto saveAsNobody = [&] {
    return restest::AsNobody(scratch_.path(), [&] {
      unsetenv("XDG_CONFIG_HOME");
      setenv("HOME", home.c_str(), 1);
      return SaveClockSettings(0x40) == EACCES ? 0 : 1;
    });
  };
  int status = saveAsNobody();
  if (status == restest::kOutOfReach) GTEST_SKIP() << "nobody cannot reach " << scratch_.path();
  EXPECT_EQ(status, 0) << "no folder to make";
  EXPECT_FALSE(fs::exists(home + "/.config"));
  fs::create_directory(home + "/.config");
  restest::WriteBytes(home + "/.config/Brovelin.ini", {0xC1});
  EXPECT_EQ(saveAsNobody(), 0) << "a file to leave alone";
  EXPECT_EQ(restest::ReadBytes(home + "/.config/Brovelin.ini"), Bytes{0xC1});
  EXPECT_EQ(std::distance(fs::directory_iterator(home + "/.config"), fs::directory_iterator()), 1);
}

// The folder query may use 250 bytes and the path 256: a folder of 242
// characters still fits, one more does not, and neither overflows.
TEST_F(SettingsFolder, LongFoldersFitOrGiveNoPathWithoutOverflow) {
  // Components stay under the file system's 255-byte name limit, and every
  // folder made lies inside the scratch folder, which removes them.
  auto folderOfLength = [&](size_t length) {
    std::string folder = scratch_.path() + "/d";
    while (folder.size() < length) folder += folder.size() % 100 == 0 ? '/' : 'd';
    return folder;
  };
  std::string fits = folderOfLength(242);
  UseFolder(fits);
  EXPECT_EQ(SettingsFilePath(), fits + "/Brovelin.ini");
  SaveClockSettings(0x00);
  EXPECT_EQ(LoadClockSettings(), 0x00);

  for (size_t length : {243u, 249u, 250u, 400u}) {
    SCOPED_TRACE(length);
    std::string folder = folderOfLength(length);
    UseFolder(folder);
    EXPECT_EQ(SettingsFilePath(), "");
    SaveClockSettings(0x00);
    EXPECT_FALSE(std::filesystem::exists(folder + "/Brovelin.ini"));
    EXPECT_EQ(LoadClockSettings(), SETTINGS_DEFAULT);
  }
}

TEST_F(SettingsFolder, FolderQueryNeverWritesPastTheBuffer) {
  char buffer[32];
  std::memset(buffer, 0xCC, sizeof buffer);
  UINT length = GetWindowsDirectoryA(buffer, 8);  // the scratch folder is longer
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buffer[0], '\0');
  for (size_t i = 1; i < sizeof buffer; ++i)
    ASSERT_EQ(static_cast<unsigned char>(buffer[i]), 0xCC) << i;
  char big[300];
  EXPECT_EQ(GetWindowsDirectoryA(big, sizeof big), scratch_.path().size());
  EXPECT_EQ(std::string(big), scratch_.path());
}

/* ---- The file --------------------------------------------------------------------- */

TEST_F(SettingsFolder, MissingOrEmptyFileGivesTheDefault) {
  EXPECT_EQ(LoadClockSettings(), 0x01);
  Write({});
  EXPECT_EQ(LoadClockSettings(), 0x01);
}

TEST_F(SettingsFolder, OnlyTheFirstByteCountsAndASaveLeavesOneByte) {
  Write({0x41, 0x00, 0x00});
  EXPECT_EQ(LoadClockSettings(), 0x41);
  EXPECT_EQ(Read(), (Bytes{0x41, 0x00, 0x00}));  // readers leave the rest alone
  SaveClockSettings(LoadClockSettings());
  EXPECT_EQ(Read(), Bytes{0x41});
}

TEST_F(SettingsFolder, EveryByteTheDialogWritesComesBack) {
  for (ClockSettings value : {0x00, 0x01, 0x40, 0x41, 0x80, 0x81, 0xC0, 0xC1}) {
    SaveClockSettings(value);
    EXPECT_EQ(Read(), Bytes{value});
    EXPECT_EQ(LoadClockSettings(), value);
  }
}

// A path that is a folder opens for reading on Linux but yields no byte,
// and cannot be opened for writing: both end quietly.
TEST_F(SettingsFolder, UnreadableFileGivesTheDefaultAndTakesNoSave) {
  ASSERT_TRUE(std::filesystem::create_directory(File()));
  EXPECT_EQ(LoadClockSettings(), 0x01);
  SaveClockSettings(0x40);
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_EQ(LoadClockSettings(), 0x01);
}

// A save says whether it worked, and when not, why: the errno of the step
// that failed, for the dialog to tell the user.
TEST_F(SettingsFolder, SaveSaysWhyItFailed) {
  const std::string scratch = scratch_.path(), file = File();
  const struct {
    const char* what;
    std::function<void()> arrange;
    int expected;
  } cases[] = {
      {"a good save", [] {}, 0},
      {"a folder where the file should be", [&] { std::filesystem::create_directory(file); },
       EISDIR},
      {"a FIFO where the file should be", [&] { mkfifo(file.c_str(), 0600); }, EOPNOTSUPP},
      {"a folder that takes no file", [] { UseFolder("/proc/self"); }, ENOENT},
      {"no settings folder at all", [&] { UseFolder(scratch + std::string(300, 'x')); }, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    UseFolder(scratch);
    c.arrange();
    EXPECT_EQ(SaveClockSettings(0x40), c.expected);
  }
}

// Root may write anywhere it has permission bits for, so the unwritable
// folder is one the kernel refuses to create files in.
TEST_F(SettingsFolder, UnwritableFolderTakesNoSave) {
  UseFolder("/proc/self");
  SaveClockSettings(0x40);
  EXPECT_FALSE(std::filesystem::exists("/proc/self/Brovelin.ini"));
  EXPECT_EQ(LoadClockSettings(), 0x01);
  UseFolder(scratch_.path());
  if (geteuid() != 0) {
    std::filesystem::permissions(
        scratch_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    SaveClockSettings(0x40);
    EXPECT_FALSE(Exists());
    EXPECT_EQ(LoadClockSettings(), 0x01);
  }
}

/* ---- The scene's decoding ----------------------------------------------------------- */

struct DecodeCase {
  std::optional<uint8_t> byte;  // nullopt: no file
  bool lowered;
  BYTE ballsEnabled, hexagonalHands;
};

const DecodeCase
    kDecodings[] =
        {
            {std::nullopt, false, 1, 1},  // no file: the default 0x01
            {0x00, false, 1, 0},         {0x01, false, 1, 1},
            {0x03, false, 1, 0},  // bits 1-5 make the hands quadrilateral
            {0x3F, false, 1, 0},         {0x40, false, 0, 0},
            {0x41, false, 0, 1},         {0x80, true, 1, 0},
            {0x81, true, 1, 1},          {0xC0, true, 0, 0},
            {0xC1, true, 0, 1},          {0xFF, true, 0, 0},
};

TEST_F(SettingsFolder, SceneDecodesEachByteByComparisonAndSubtraction) {
  for (const DecodeCase& c : kDecodings) {
    SCOPED_TRACE(c.byte ? std::to_string(*c.byte) : "no file");
    std::filesystem::remove(File());
    if (c.byte) Write({*c.byte});
    sceneState.ballsEnabled = 7, sceneState.hexagonalHands = 7;
    const auto [before, after] = NiceAroundSceneSettings();
    EXPECT_EQ(sceneState.ballsEnabled, c.ballsEnabled);
    EXPECT_EQ(sceneState.hexagonalHands, c.hexagonalHands);
    if (c.lowered) {
      EXPECT_EQ(after, LoweredNice(before));
    } else {
      EXPECT_EQ(after, before);
    }
  }
  sceneState = SceneState{};
}

// 0x03 has bit 0 set, which the dialog reads as hexagonal, while the scene
// draws quadrilateral hands; the dialog's bit tests see the byte unchanged.
TEST_F(SettingsFolder, DialogAndSceneRead0x03Differently) {
  Write({0x03});
  ClockSettings read = LoadClockSettings();
  EXPECT_EQ(read, 0x03);
  EXPECT_TRUE(read & SETTINGS_HEXAGONAL_HANDS);
  ApplySceneSettings();
  EXPECT_EQ(sceneState.hexagonalHands, 0);
  sceneState = SceneState{};
}

// Options on the command line decide over the file's byte for one run, by
// the same decoding, and leave the file as it was.
TEST_F(SettingsFolder, OptionsOverrideTheByteAndLeaveTheFileAlone) {
  const struct {
    std::optional<uint8_t> byte;
    const char* text;
    bool lowered;
    BYTE ballsEnabled, hexagonalHands;
  } cases[] = {
      {0x01, "/s -no-balls", false, 0, 1},
      {0x41, "/s -balls", false, 1, 1},
      {0x81, "/s -normal-priority", false, 1, 1},
      {0x01, "/s -low-priority", true, 1, 1},
      {0x01, "/s -hands quadrilateral", false, 1, 0},
      {0x03, "/s -hands hexagonal", false, 1, 1},  // bits 1-5 go with the shape
      {0xC0, "/s -hands hexagonal -balls -normal-priority", false, 1, 1},
      {std::nullopt, "/s -no-balls -hands quadrilateral", false, 0, 0},
      {0xC1, "/s -fps -scale 2", true, 0, 1},  // neither touches the byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove(File());
    if (c.byte) Write({*c.byte});
    sceneOptions = ParseSaverOptions(DecodeSwitch(c.text, false).end).options;
    const auto [before, after] = NiceAroundSceneSettings();
    EXPECT_EQ(sceneState.ballsEnabled, c.ballsEnabled);
    EXPECT_EQ(sceneState.hexagonalHands, c.hexagonalHands);
    EXPECT_EQ(after, c.lowered ? LoweredNice(before) : before);
    EXPECT_EQ(Exists(), c.byte.has_value());
    if (c.byte) {
      EXPECT_EQ(Read(), Bytes{*c.byte});
    }
  }
  sceneOptions = SceneOptions{};
  sceneState = SceneState{};
}

/* ---- Priority ----------------------------------------------------------------------- */

TEST(ThreadPriority, LowestRaisesOnlyTheCallingThreadsNiceValue) {
  int mainBefore = ThreadNice();
  OnFreshThread([] {
    int before = ThreadNice();
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(ThreadNice(), LoweredNice(before));
  });
  EXPECT_EQ(ThreadNice(), mainBefore);
  HANDLE someoneElse = reinterpret_cast<HANDLE>(uintptr_t{0x1234});
  EXPECT_FALSE(SetThreadPriority(someoneElse, THREAD_PRIORITY_LOWEST));
  OnFreshThread([] { EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 99)); });
}

TEST(ThreadPriority, LowestNeverMakesANicerThreadMoreUrgent) {
  OnFreshThread([] {
    const int nicer = std::max(ThreadNice(), 15);
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nicer), 0);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(ThreadNice(), nicer);
  });
}

}  // namespace
