/*
 * fuzz_settings.cpp: the settings path from the environment and the
 * settings file reader.  XDG_CONFIG_HOME and HOME come from the input, kept
 * inside a private temporary folder so that the folders GetWindowsDirectoryA
 * makes stay there (a fresh one for each input); the file's bytes come from the input too.  The path must
 * fit its buffer, name the file in the folder the environment names, and the
 * scene must read a defined value from any file.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "scene/scene_state.h"
#include "scene/settings.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::string gRoot;

// A component of the environment value, with nothing that climbs out of the
// root (no "..", no slash of its own).
std::string SafeComponent(const std::string& text) {
  std::string out;
  for (char c : text) out += (c == '/' || c == '.' || c == '\0') ? '_' : c;
  return out.substr(0, 80);
}

// "/root/a/b..." from pieces separated by 0x01 in the input's text, or the
// same pieces as a relative value, which must be ignored.
std::string FolderValue(const std::string& text, bool relative) {
  std::string tail;
  size_t start = 0;
  for (int parts = 0; parts < 6; ++parts) {
    size_t stop = text.find('\x01', start);
    tail += '/';  // apart: "/" + a temporary is a false -Wrestrict in g++ 12 -O2
    tail += SafeComponent(text.substr(start, stop - start));
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  return (relative ? "config" : gRoot) + tail;
}

void SetOrUnset(const char* name, bool set, const std::string& value) {
  if (set)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}

void CheckPath(const std::string& path) {
  if (path.size() >= SETTINGS_PATH_SIZE) fuzz::Fail("settings path overflows its buffer");
  if (path.empty()) return;
  if (path.compare(0, gRoot.size(), gRoot) != 0)
    fuzz::Fail("settings path outside the folder asked for");
  const size_t name = std::strlen(SETTINGS_FILE_NAME);
  if (path.size() < name || path.compare(path.size() - name, name, SETTINGS_FILE_NAME) != 0)
    fuzz::Fail("settings path without the file name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::ScopedFolder root;
  gRoot = root.path();
  fuzz::Input input(data, size);
  const uint8_t flags = input.byte();
  const std::string xdg = input.text();
  const std::string home = input.text();
  SetOrUnset("XDG_CONFIG_HOME", flags & 1, FolderValue(xdg, flags & 2));
  // HOME stays set, absolute and inside the root: without it the home of the
  // passwd entry would serve, outside the root; its own tests settle that.
  setenv("HOME", (flags & 4) ? FolderValue(home, false).c_str() : gRoot.c_str(), 1);

  const std::string path = SettingsFilePath();
  CheckPath(path);
  if (!path.empty() && (flags & 16)) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + (size - input.left()),
               std::streamsize(input.left()));
  }
  const ClockSettings value = LoadClockSettings();
  if (path.empty() && value != SETTINGS_DEFAULT) fuzz::Fail("a value without a settings file");
  sceneState = SceneState();
  ApplySceneSettings();
  if (sceneState.ballsEnabled > 1 || sceneState.hexagonalHands > 1)
    fuzz::Fail("settings decoded out of range");
  return 0;
}
