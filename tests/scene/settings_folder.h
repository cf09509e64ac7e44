/*
 * settings_folder.h: the fixture of the settings tests: a scratch folder
 * that XDG_CONFIG_HOME names for the length of one test, so that the
 * settings file lives there.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/common/test_files.h"

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    savedXdg_ = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    UseFolder(scratch_.path());
  }
  void TearDown() override {
    if (savedXdg_) {
      setenv("XDG_CONFIG_HOME", savedXdg_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  static void UseFolder(const std::string& folder) { setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }
  std::string File() const { return scratch_.path() + "/Brovelin.ini"; }
  void Write(const restest::Bytes& bytes) const { restest::WriteBytes(File(), bytes); }
  restest::Bytes Read() const { return restest::ReadBytes(File()); }
  bool Exists() const { return std::filesystem::exists(File()); }

  restest::ScratchFolder scratch_;
  std::optional<std::string> savedXdg_;
};
