/*
 * resource_slots.h: lets a fuzz target put its own block in place of one of
 * the executable's resources (a bitmap, the dialog template) for one input.
 * Every other resource stays as brovelin_rc compiled it.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz {

constexpr uint16_t kBitmapType = 2;  // RT_BITMAP
constexpr uint16_t kDialogType = 5;  // RT_DIALOG

// From now on the resource (type, id) is exactly these bytes, in a block of
// their own size; the bytes must outlive the lookups.
void ReplaceResource(uint16_t type, uint16_t id, const std::vector<uint8_t>& bytes);
// Every resource as it was built.
void RestoreResources();

}  // namespace fuzz
