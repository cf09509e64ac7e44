/*
 * settings.h: the clock's options, one byte kept in a one-byte file in the
 * settings folder (the Windows directory), and the scene's reading of it.
 */
#pragma once

#include <string>

#include "platform/win32.h"

typedef BYTE ClockSettings;

constexpr ClockSettings SETTINGS_HEXAGONAL_HANDS = 0x01;
constexpr ClockSettings SETTINGS_NO_BALLS = 0x40;
constexpr ClockSettings SETTINGS_LOW_PRIORITY = 0x80;
constexpr ClockSettings SETTINGS_DEFAULT = SETTINGS_HEXAGONAL_HANDS;

// The settings folder followed directly by this name.
constexpr const char* SETTINGS_FILE_NAME = "/Brovelin.ini";
constexpr size_t SETTINGS_PATH_SIZE = 256;   // the whole path, with its NUL
constexpr UINT SETTINGS_FOLDER_LIMIT = 250;  // what the folder query may use

// The file's path; empty when the folder is unknown or the path would not fit.
std::string SettingsFilePath();
// The file's first byte, or SETTINGS_DEFAULT when it yields none.
ClockSettings LoadClockSettings();
// Rewrites the file as that one byte: 0 when it was saved, else the errno
// value that says why not (ENOENT when there is no settings folder).
int SaveClockSettings(ClockSettings settings);
// Sets sceneState.ballsEnabled and hexagonalHands from the file and lowers
// the calling thread's priority when bit 7 asks for it.
void ApplySceneSettings();
