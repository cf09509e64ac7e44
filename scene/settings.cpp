/*
 * settings.cpp: the settings file and the scene's decoding of its byte.
 *
 * The file holds exactly one byte.  It is opened, moved one byte and closed
 * at once, so the saver and the configuration dialog (separate processes)
 * may use it at the same time.  Whatever goes wrong, readers get the default,
 * and a write that fails leaves the previous byte in place.
 */
#include "scene/settings.h"

#include <cstdio>
#include <cstring>

#include "scene/scene_options.h"
#include "scene/scene_state.h"

std::string SettingsFilePath() {
  char path[SETTINGS_PATH_SIZE] = {};
  UINT length = GetWindowsDirectoryA(path, SETTINGS_FOLDER_LIMIT);
  size_t nameLength = std::strlen(SETTINGS_FILE_NAME);
  // A folder that is unknown, or too long for the buffer, gives no path.
  if (length == 0 || length >= SETTINGS_FOLDER_LIMIT || length + nameLength + 1 > sizeof path) return "";
  std::memcpy(path + length, SETTINGS_FILE_NAME, nameLength + 1);
  return path;
}

namespace {

void WriteByteInPlace(const std::string& path, ClockSettings settings) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(&settings, 1, 1, file);
  std::fclose(file);
}

}  // namespace

ClockSettings LoadClockSettings() {
  ClockSettings value = SETTINGS_DEFAULT;
  std::string path = SettingsFilePath();
  if (path.empty()) return value;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return value;
  ClockSettings byte = 0;
  if (std::fread(&byte, 1, 1, file) == 1) value = byte;
  std::fclose(file);
  return value;
}

// Writes the byte beside the file and renames it over the old one, so that a
// write that fails half way (a full disk, a crash) never leaves the user with
// an empty file and lost settings.  Where no file can be made beside it, the
// byte is written in place, as before.
void SaveClockSettings(ClockSettings settings) {
  std::string path = SettingsFilePath();
  if (path.empty()) return;
  std::string fresh = path + ".new";
  std::FILE* file = std::fopen(fresh.c_str(), "wb");
  if (!file) {
    WriteByteInPlace(path, settings);
    return;
  }
  bool written = std::fwrite(&settings, 1, 1, file) == 1;
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(fresh.c_str(), path.c_str()) != 0) std::remove(fresh.c_str());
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
