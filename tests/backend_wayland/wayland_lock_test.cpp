/*
 * wayland_lock_test: the saver's single-instance lock on Wayland, in a
 * folder of the test's own: where it lives when the runtime folder is
 * unset, relative, missing or unwritable; that a second saver finds the
 * first; and that a link, a folder, a FIFO or another user's file at its
 * path is refused with one line, so that the saver runs rather than taking
 * someone else's file (or its holder) for a running saver.
 */
#include "platform/backend/wayland/wayland_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::wayland::SaverLock;
using platform::wayland::SaverLockPaths;
using Paths = std::vector<std::string>;

constexpr uid_t kOtherUser = 65534;  // nobody

class WaylandLock : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brovelin-lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    runtime = dir + "/run";
    fallback = dir + "/fallback";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(fallback.c_str(), 01777), 0);
  }
  void TearDown() override {
    chmod(runtime.c_str(), 0700);
    std::filesystem::remove_all(dir);
  }
  Paths pathsFor(const char* runtimeDir, const char* display = "wayland-1") {
    return SaverLockPaths(runtimeDir, display, getuid(), fallback.c_str());
  }
  std::string uid() const { return std::to_string(getuid()); }

  std::string dir, runtime, fallback;
};

TEST_F(WaylandLock, TheRuntimeFolderWhenUsableElseTheFallback) {
  const std::string file = dir + "/file";
  close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  const std::string unwritable = dir + "/unwritable";
  mkdir(unwritable.c_str(), 0500);
  const std::string relative = "run";
  const std::string inRuntime = runtime + "/brovelin-" + uid() + "-wayland-1.lock";
  const Paths inFallback = {fallback + "/brovelin-" + uid() + "-wayland-1.lock"};
  struct Case {
    const char* what;
    const char* runtimeDir;
    Paths expected;
  } cases[] = {
      {"a folder of the user's own, then the fallback",
       runtime.c_str(),
       {inRuntime, inFallback[0]}},
      {"unset", nullptr, inFallback},
      {"empty", "", inFallback},
      {"relative", relative.c_str(), inFallback},
      {"missing", "/nonexistent/brovelin", inFallback},
      {"a file, not a folder", file.c_str(), inFallback},
      {"without the owner's write permission", unwritable.c_str(), inFallback},
  };
  for (const Case& c : cases) EXPECT_EQ(pathsFor(c.runtimeDir), c.expected) << c.what;

  // Another user's folder, writable or not, is not the user's runtime folder.
  if (getuid() == 0 && chown(runtime.c_str(), kOtherUser, kOtherUser) == 0) {
    EXPECT_EQ(pathsFor(runtime.c_str()), inFallback) << "another user's folder";
    ASSERT_EQ(chown(runtime.c_str(), 0, 0), 0);
  }
}

TEST_F(WaylandLock, TheNameCarriesTheUserAndTheCompositor) {
  EXPECT_EQ(pathsFor(runtime.c_str(), nullptr)[0],
            runtime + "/brovelin-" + uid() + "-wayland-0.lock");
  EXPECT_EQ(pathsFor(runtime.c_str(), "/run/user/7/wayland-3")[0],
            runtime + "/brovelin-" + uid() + "-_run_user_7_wayland-3.lock")
      << "an absolute socket path is one name";
  EXPECT_NE(SaverLockPaths(nullptr, "wayland-1", 1000, fallback.c_str()),
            SaverLockPaths(nullptr, "wayland-1", 1001, fallback.c_str()))
      << "two users share the fallback folder, never a lock";
}

TEST_F(WaylandLock, ASecondSaverFindsTheFirst) {
  const Paths paths = pathsFor(runtime.c_str());
  SaverLock first(paths), second(paths);
  ASSERT_TRUE(first.take());
  EXPECT_TRUE(first.take()) << "taking it again keeps it";
  EXPECT_FALSE(first.heldElsewhere()) << "our own lock is not another saver's";
  EXPECT_FALSE(second.take());
  EXPECT_TRUE(second.heldElsewhere());
  first.release();
  EXPECT_FALSE(second.heldElsewhere()) << "the first has ended";
  EXPECT_TRUE(second.take());
  struct stat st {};
  ASSERT_EQ(stat(paths[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's alone";
}

// Each file that is not the user's own regular file is refused.  With the
// fallback behind it, the fallback's lock serves, without a word; alone, it
// is said once in one line naming the path, and taken for no running saver.
TEST_F(WaylandLock, AFileThatIsNotTheUsersOwnIsNeverTheLock) {
  const std::string target = dir + "/target";
  close(open(target.c_str(), O_CREAT | O_WRONLY, 0600));
  struct Case {
    const char* what;
    const char* reason;
    bool onlyAsRoot;
    void (*make)(const std::string& path, const std::string& target);
  } cases[] = {
      {"a symbolic link", "it is a symbolic link", false,
       [](const std::string& path, const std::string& target) {
         ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
       }},
      {"a folder", "it is a folder", false,
       [](const std::string& path, const std::string&) {
         ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
       }},
      {"a FIFO, which must not block the open", "it is not a regular file", false,
       [](const std::string& path, const std::string&) {
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       }},
      {"another user's file", "it belongs to another user", true,
       [](const std::string& path, const std::string&) {
         int fd = open(path.c_str(), O_CREAT | O_RDWR, 0666);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(fchown(fd, kOtherUser, kOtherUser), 0);
         close(fd);
       }},
  };
  for (const Case& c : cases) {
    if (c.onlyAsRoot && getuid() != 0) continue;
    const std::string path = dir + "/lock-" + std::to_string(&c - cases);
    c.make(path, target);
    // Whoever made it holds it, as a running process of theirs would.
    int holder = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (holder >= 0) flock(holder, LOCK_EX | LOCK_NB);
    const std::string fallbackLock = fallback + "/lock-" + std::to_string(&c - cases);
    {
      SaverLock first({path, fallbackLock}), second({path, fallbackLock});
      testing::internal::CaptureStderr();
      EXPECT_TRUE(first.take()) << c.what;
      EXPECT_TRUE(second.heldElsewhere()) << c.what << ": the fallback's lock serves";
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    }
    SaverLock lock({path});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lock.take()) << c.what;
    EXPECT_FALSE(lock.heldElsewhere()) << c.what << ": taken for a running saver";
    EXPECT_FALSE(lock.take()) << c.what;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "brovelin: cannot use the lock file " + path + " (" + c.reason +
                        "); a second saver will not find this one\n")
        << c.what;
    if (holder >= 0) close(holder);
  }
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the link's target is untouched";
}

}  // namespace
