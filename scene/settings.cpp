/*
 * settings.cpp: the settings file and the scene's decoding of its byte.
 *
 * The file holds exactly one byte.  It is opened, moved one byte and closed
 * at once, so the saver and the configuration dialog (separate processes)
 * may use it at the same time.  Whatever goes wrong, readers get the default,
 * and a write that fails leaves the previous byte in place and says why, so
 * that the dialog can tell the user.  The platform's
 * small-file calls do the opening: they never block on a FIFO or a device,
 * and a save replaces the file whole, so a reader never finds it empty.
 */
#include "scene/settings.h"

#include <cerrno>
#include <cstring>

#include "scene/scene_options.h"
#include "scene/scene_state.h"

std::string SettingsFilePath() {
  char path[SETTINGS_PATH_SIZE] = {};
  UINT length = GetWindowsDirectoryA(path, SETTINGS_FOLDER_LIMIT);
  size_t nameLength = std::strlen(SETTINGS_FILE_NAME);
  // A folder that is unknown, or too long for the buffer, gives no path.
  if (length == 0 || length >= SETTINGS_FOLDER_LIMIT || length + nameLength + 1 > sizeof path)
    return "";
  std::memcpy(path + length, SETTINGS_FILE_NAME, nameLength + 1);
  return path;
}

ClockSettings LoadClockSettings() {
  ClockSettings value = SETTINGS_DEFAULT;
  std::string path = SettingsFilePath();
  ClockSettings byte = 0;
  if (!path.empty() && ReadSmallFile(path.c_str(), &byte, 1) == 1) value = byte;
  return value;
}

int SaveClockSettings(ClockSettings settings) {
  std::string path = SettingsFilePath();
  if (path.empty()) return ENOENT;
  errno = 0;
  if (ReplaceSmallFile(path.c_str(), &settings, 1)) return 0;
  return errno != 0 ? errno : EIO;
}

// Comparison and subtraction, in this order: bit 7 lowers the priority,
// bit 6 switches the balls off, and the hands are hexagonal only when what
// remains is exactly 0x01.  Options on the command line force bits of the
// byte read, for this run only.
void ApplySceneSettings() {
  sceneState.ballsEnabled = 1;
  unsigned value = WithOverrides(LoadClockSettings(), sceneOptions);
  if (value >= SETTINGS_LOW_PRIORITY) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    value -= SETTINGS_LOW_PRIORITY;
  }
  if (value >= SETTINGS_NO_BALLS) {
    sceneState.ballsEnabled = 0;
    value -= SETTINGS_NO_BALLS;
  }
  if (value != SETTINGS_HEXAGONAL_HANDS) value = 0;
  sceneState.hexagonalHands = value != 0 ? 1 : 0;
}
