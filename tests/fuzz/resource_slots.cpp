/*
 * resource_slots.cpp: the resource table the platform searches, made
 * writable for the fuzz targets.
 *
 * The fuzz targets link a second copy of the generated table under the names
 * kBuiltResourceTable and kBuiltResourceCount, and this file defines the
 * table the platform looks up (platform::kResourceTable, platform::kResourceCount,
 * named here by their linker symbols) as a writable copy of it.  Because the
 * definitions come from an object file of the target, the linker never takes
 * the generated table out of the resources archive.
 */
#include "tests/fuzz/resource_slots.h"

#define kResourceTable kBuiltResourceTable
#define kResourceCount kBuiltResourceCount
#include "platform/internal.h"
#undef kResourceTable
#undef kResourceCount

namespace {

constexpr int kMaxSlots = 64;

}  // namespace

// The names resource.cpp reads, as the Itanium C++ ABI spells them.
platform::ResourceEntry gSlots[kMaxSlots] asm("_ZN8platform14kResourceTableE");
int gSlotCount asm("_ZN8platform14kResourceCountE");

namespace fuzz {

void RestoreResources() {
  gSlotCount =
      platform::kBuiltResourceCount < kMaxSlots ? platform::kBuiltResourceCount : kMaxSlots;
  for (int i = 0; i < gSlotCount; ++i) gSlots[i] = platform::kBuiltResourceTable[i];
}

void ReplaceResource(uint16_t type, uint16_t id, const std::vector<uint8_t>& bytes) {
  if (gSlotCount == 0) RestoreResources();
  for (int i = 0; i < gSlotCount; ++i) {
    if (gSlots[i].type != type || gSlots[i].id != id) continue;
    gSlots[i].data = bytes.data();
    gSlots[i].size = static_cast<uint32_t>(bytes.size());
    return;
  }
}

}  // namespace fuzz

namespace {

// The table is whole before any target's first input.
const bool gRestored = (fuzz::RestoreResources(), true);

}  // namespace
