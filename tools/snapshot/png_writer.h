/*
 * png_writer.h: writes 0x00RRGGBB pixels as an 8-bit RGB PNG file.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False, with a reason in *error, when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string* error);
