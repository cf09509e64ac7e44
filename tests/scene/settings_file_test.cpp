/*
 * settings_file_test.cpp: the settings file as a hostile or unlucky folder
 * presents it: read-only files, links (followed, dangling, looping, planted
 * beside the file), FIFOs, sockets and devices, hard links, a write that
 * fails, and two processes saving at once while a third reads.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scene/settings.h"
#include "tests/common/processes.h"
#include "tests/common/test_files.h"
#include "tests/scene/settings_folder.h"

namespace {

namespace fs = std::filesystem;
using restest::Bytes;

using restest::kNobody;
using restest::kOutOfReach;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

using restest::InChild;

// Runs body as nobody (AsNobody), the given paths handed to nobody first,
// so that the folder stays its own.
int Unprivileged(const std::string& folder, const std::vector<std::string>& ownPaths,
                 const std::function<void()>& body) {
  if (geteuid() == 0) {
    for (const std::string& path : ownPaths) {
      EXPECT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << path;
    }
  }
  return restest::AsNobody(folder, [&] {
    body();
    return 0;
  });
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

class SettingsFile : public SettingsFolder {
 protected:
  std::string In(const std::string& name) const { return scratch_.path() + "/" + name; }
  void Link(const std::string& target, const std::string& name = "Brovelin.ini") const {
    fs::create_symlink(target, In(name));
  }
};

/* ---- Files we may not write ---------------------------------------------------- */

// A file the user may not open for writing keeps its bytes, its mode and its
// inode, even in a folder where a file beside it could be made and renamed.
TEST_F(SettingsFile, ReadOnlyFileIsLeftExactlyAsItWas) {
  for (mode_t mode : {0444, 0400, 0000, 0555}) {
    SCOPED_TRACE(mode);
    fs::remove(File());
    Write({0xC1, 0x07});
    ASSERT_EQ(chmod(File().c_str(), mode), 0);
    const struct stat before = StatOf(File());
    const int status =
        Unprivileged(scratch_.path(), {scratch_.path(), File()}, [] { SaveClockSettings(0x40); });
    if (status == kOutOfReach) GTEST_SKIP() << "nobody cannot reach " << scratch_.path();
    ASSERT_EQ(status, 0);
    const struct stat after = StatOf(File());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ASSERT_EQ(chmod(File().c_str(), 0600), 0);  // so that a test run by its owner can look
    EXPECT_EQ(Read(), (Bytes{0xC1, 0x07}));
    EXPECT_EQ(NamesIn(scratch_.path()), std::set<std::string>{"Brovelin.ini"});
  }
}

// A file that may be written in a folder that takes no new file gets the
// byte in place: the same inode, the tail cut off.
TEST_F(SettingsFile, FolderThatTakesNoNewFileGetsTheByteInPlace) {
  Write({0xC1, 0x07});
  ASSERT_EQ(chmod(File().c_str(), 0666), 0);
  ASSERT_EQ(chmod(scratch_.path().c_str(), 0555), 0);
  const ino_t inode = StatOf(File()).st_ino;
  const int status = Unprivileged(scratch_.path(), {File()}, [] { SaveClockSettings(0x40); });
  if (status == kOutOfReach) GTEST_SKIP() << "nobody cannot reach " << scratch_.path();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(StatOf(File()).st_ino, inode);
  EXPECT_EQ(Read(), Bytes{0x40});
  EXPECT_EQ(NamesIn(scratch_.path()), std::set<std::string>{"Brovelin.ini"});
}

/* ---- Links ---------------------------------------------------------------------- */

// A link is written through: the link stays as it was, its target gets the
// byte and keeps its mode, and nothing is left beside either.
TEST_F(SettingsFile, LinkIsWrittenThroughToItsTarget) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, link text
  };
  fs::create_directory(In("real"));
  const std::string target = In("real/target.ini");
  const Case cases[] = {
      {"relative link", {{"Brovelin.ini", "real/target.ini"}}},
      {"absolute link", {{"Brovelin.ini", target}}},
      {"link to a link", {{"Brovelin.ini", "hop"}, {"hop", "real/../real/target.ini"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restest::WriteBytes(target, {0x00, 0x00});
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    for (const auto& [name, text] : c.links) Link(text, name);

    SaveClockSettings(0x41);
    for (const auto& [name, text] : c.links) EXPECT_EQ(fs::read_symlink(In(name)), text);
    EXPECT_EQ(restest::ReadBytes(target), Bytes{0x41});
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(LoadClockSettings(), 0x41);
    EXPECT_EQ(NamesIn(In("real")), std::set<std::string>{"target.ini"});
    EXPECT_EQ(NamesIn(scratch_.path()).size(), c.links.size() + 1);
    for (const auto& link : c.links) fs::remove(In(link.first));
  }
}

// A link to nothing yet is written through too, as opening it for writing
// would: its target is made.  A link into a missing folder, or a loop of
// links, takes no save and reads as the default.
TEST_F(SettingsFile, DanglingOrLoopingLinks) {
  Link("made.ini");
  SaveClockSettings(0x80);
  EXPECT_EQ(fs::read_symlink(File()), "made.ini");
  EXPECT_EQ(restest::ReadBytes(In("made.ini")), Bytes{0x80});
  EXPECT_EQ(StatOf(In("made.ini")).st_mode & 07777, NewFileMode());
  EXPECT_EQ(LoadClockSettings(), 0x80);
  fs::remove(File());
  fs::remove(In("made.ini"));

  struct Case {
    const char* what;
    const char* linkText;
  } cases[] = {
      {"into a missing folder", "nowhere/Brovelin.ini"},
      {"to itself", "Brovelin.ini"},
      {"round a loop", "loop"},
  };
  Link("Brovelin.ini", "loop");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Link(c.linkText);
    SaveClockSettings(0x80);
    EXPECT_EQ(LoadClockSettings(), SETTINGS_DEFAULT);
    EXPECT_EQ(fs::read_symlink(File()), c.linkText);
    EXPECT_EQ(NamesIn(scratch_.path()), (std::set<std::string>{"Brovelin.ini", "loop"}));
    fs::remove(File());
  }
}

// Links planted where a careless save would put its scratch file never lead
// it to write the user's other files, and the settings file stays a file.
TEST_F(SettingsFile, LinksPlantedBesideTheFileAreNotFollowed) {
  restest::ScratchFolder elsewhere;
  const std::string victim = elsewhere.path() + "/precious";
  restest::WriteBytes(victim, {'k', 'e', 'e', 'p'});
  const char* planted[] = {"Brovelin.ini.new", "Brovelin.ini.tmp", "Brovelin.ini~",
                           ".Brovelin.ini.swp"};
  for (const char* name : planted) Link(victim, name);
  for (bool fileThere : {false, true}) {
    SCOPED_TRACE(fileThere ? "over a file" : "no file yet");
    if (fileThere) Write({0x01});
    SaveClockSettings(0x40);
    EXPECT_EQ(restest::ReadBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
    EXPECT_EQ(Read(), Bytes{0x40});
    for (const char* name : planted) EXPECT_EQ(fs::read_symlink(In(name)), victim);
  }
}

/* ---- Not regular files ------------------------------------------------------------ */

// A FIFO is never opened: with a writer on its other end holding a byte, the
// byte is not taken and nothing is added; with no other end, a read returns
// at once instead of waiting for a writer.
TEST_F(SettingsFile, FifoIsNeitherReadNorWritten) {
  ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
  const int other = open(File().c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(other, 0);
  const unsigned char held = 0x41;
  ASSERT_EQ(write(other, &held, 1), 1);
  ASSERT_EQ(LoadClockSettings(), SETTINGS_DEFAULT);  // stop here rather than wait below
  SaveClockSettings(0x80);
  unsigned char drained[4] = {};
  EXPECT_EQ(read(other, drained, sizeof drained), 1);
  EXPECT_EQ(drained[0], held);
  close(other);
  EXPECT_TRUE(S_ISFIFO(StatOf(File()).st_mode));

  EXPECT_EQ(LoadClockSettings(), SETTINGS_DEFAULT);  // no writer: must not wait for one
  SaveClockSettings(0x80);                           // no reader: must not wait for one
  EXPECT_TRUE(S_ISFIFO(StatOf(File()).st_mode));
  EXPECT_EQ(NamesIn(scratch_.path()), std::set<std::string>{"Brovelin.ini"});
}

// Anything else that is not a regular file, there or behind a link, reads
// as no byte and stays what it was.
TEST_F(SettingsFile, SocketsAndDevicesReadAsNoByteAndTakeNoSave) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"socket",
       [](const std::string& path) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       }},
      {"link to a device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
      {"link to a folder", [](const std::string& path) { fs::create_symlink("/", path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(File());
    const struct stat before = StatOf(File());
    EXPECT_EQ(LoadClockSettings(), SETTINGS_DEFAULT);
    SaveClockSettings(0x40);
    const struct stat after = StatOf(File());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(NamesIn(scratch_.path()), std::set<std::string>{"Brovelin.ini"});
    fs::remove(File());
  }
}

/* ---- What a save keeps ------------------------------------------------------------ */

TEST_F(SettingsFile, ModeAndOwnerSurviveASave) {
  for (mode_t mode : {0600, 0640, 0604, 0660, 0755}) {
    SCOPED_TRACE(mode);
    Write({0x00, 0x00});
    ASSERT_EQ(chmod(File().c_str(), mode), 0);
    // Root can hand the file to someone else and must give it back to them.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(File().c_str(), kNobody, kNobody), 0);
    }
    const struct stat before = StatOf(File());
    SaveClockSettings(0xC1);
    const struct stat after = StatOf(File());
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(Read(), Bytes{0xC1});
    EXPECT_EQ(NamesIn(scratch_.path()), std::set<std::string>{"Brovelin.ini"});
  }
}

// A file with a second name keeps it: the byte is written in place, so both
// names show it, and the tail is still cut off.
TEST_F(SettingsFile, HardLinkedFileKeepsItsOtherName) {
  Write({0x41, 0x00, 0x00});
  fs::create_hard_link(File(), In("other.ini"));
  SaveClockSettings(0x80);
  EXPECT_EQ(Read(), Bytes{0x80});
  EXPECT_EQ(restest::ReadBytes(In("other.ini")), Bytes{0x80});
  EXPECT_EQ(StatOf(File()).st_nlink, 2u);
  EXPECT_EQ(NamesIn(scratch_.path()), (std::set<std::string>{"Brovelin.ini", "other.ini"}));
}

// A write that fails (the process may not grow any file, as on a full disk)
// keeps the byte the user had and leaves nothing beside it, whether the file
// was to be replaced or written in place.
TEST_F(SettingsFile, FailedWriteKeepsThePreviousByte) {
  for (bool hardLinked : {false, true}) {
    SCOPED_TRACE(hardLinked ? "written in place" : "replaced");
    fs::remove(In("other.ini"));
    Write({0xC1});
    if (hardLinked) fs::create_hard_link(File(), In("other.ini"));
    // Growing past the limit even at offset 0 fails with EFBIG.
    const int status = InChild([] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit none = {0, 0};
      if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 1;
      SaveClockSettings(0x00);
      return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Read(), Bytes{0xC1});
    EXPECT_EQ(NamesIn(scratch_.path()).size(), hardLinked ? 2u : 1u);
    SaveClockSettings(0x40);
    EXPECT_EQ(Read(), Bytes{0x40});
  }
}

// Fills the file system under folder to the last block; false when it
// would not fill.
bool FillUp(const std::string& folder) {
  const int fd =
      open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'x');
  ssize_t written = 0;
  while ((written = write(fd, block.data(), block.size())) > 0) {
  }
  const bool full = written < 0 && errno == ENOSPC;
  close(fd);
  return full;
}

// A full disk (a tmpfs of two pages, in a mount namespace of a child's own)
// has no room for a fresh copy beside the file, so the old file takes the
// byte in place; with no old file the save cannot be made and says ENOSPC,
// leaving no empty scratch file behind.
TEST_F(SettingsFile, FullDiskTakesTheByteInPlaceOrSaysItIsFull) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
  const std::string folder = scratch_.path();
  const int status = InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k,mode=0700") != 0)
      return kOutOfReach;
    restest::WriteBytes(folder + "/Brovelin.ini", {0xC1, 0x07});
    if (!FillUp(folder)) return 2;
    const ino_t inode = StatOf(folder + "/Brovelin.ini").st_ino;
    if (SaveClockSettings(0x40) != 0) return 3;
    if (restest::ReadBytes(folder + "/Brovelin.ini") != Bytes{0x40}) return 4;
    if (StatOf(folder + "/Brovelin.ini").st_ino != inode) return 5;
    if (NamesIn(folder) != std::set<std::string>{"Brovelin.ini", "filler"}) return 6;
    unlink((folder + "/Brovelin.ini").c_str());
    if (!FillUp(folder)) return 7;
    if (SaveClockSettings(0x40) != ENOSPC) return 8;
    return NamesIn(folder) == std::set<std::string>{"filler"} ? 0 : 9;
  });
  if (status == kOutOfReach) GTEST_SKIP() << "no mount namespace for a tmpfs";
  EXPECT_EQ(status, 0) << "the step that failed";
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{}) << "the tmpfs went with the child";
}

/* ---- Two savers at once ----------------------------------------------------------- */

// Two dialogs confirming at once, over and over, while the saver reads: every
// read finds one of the two bytes (never an empty or missing file, which would
// read as the default), and no scratch file is left behind.
TEST_F(SettingsFile, ConcurrentSavesNeverShowAReaderAnEmptyOrMissingFile) {
  constexpr int kSaves = 2000;
  Write({0x40});
  auto saver = [](ClockSettings value) {
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < kSaves; ++i) SaveClockSettings(value);
      _exit(0);
    }
    return child;
  };
  pid_t savers[] = {saver(0x40), saver(0x80)};
  int running = 2, reads = 0, bad = 0;
  while (running > 0) {
    const ClockSettings read = LoadClockSettings();
    ++reads;
    if (read != 0x40 && read != 0x80) ++bad;
    for (pid_t& pid : savers) {
      int status = 0;
      if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = -1;
        --running;
      }
    }
  }
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  EXPECT_EQ(Read().size(), 1u);
  EXPECT_EQ(NamesIn(scratch_.path()), std::set<std::string>{"Brovelin.ini"});
}

}  // namespace
