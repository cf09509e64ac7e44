/*
 * fuzz_scene_bitmaps.cpp: the face, its mask and the ball sheet replaced by
 * the input's blocks, through the scene's set-up, a few frames and its
 * tear-down, full screen or in the preview, on a true-colour or an 8-bit
 * palette display.  On 8 bits the face and the mask go through the scene's
 * own DIB reader, which trusts its block, so there they are replaced only by
 * blocks a module could carry; LoadBitmapA checks its block itself and takes
 * any bytes.
 */
#include <vector>

#include "scene/scene_images.h"
#include "tests/fuzz/dib_contract.h"
#include "tests/fuzz/resource_slots.h"
#include "tests/fuzz/scene_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto blocks = fuzz::SplitBlocks(data, size, 4);
  const uint8_t flags = blocks[0].empty() ? 0 : blocks[0][0];
  fuzz::SceneRun run;
  run.bitsPerPixel = (flags & 1) ? 8 : 32;
  run.preview = flags & 2;
  const WORD ids[] = {IDB_FACE, IDB_FACE_MASK, IDB_BALLS};
  fuzz::RestoreResources();
  for (size_t i = 1; i < blocks.size(); ++i) {
    const bool trusted = run.bitsPerPixel == 8 && ids[i - 1] != IDB_BALLS;
    if (trusted && !fuzz::IsModuleDib(blocks[i])) continue;
    fuzz::ReplaceResource(fuzz::kBitmapType, ids[i - 1], blocks[i]);
  }
  fuzz::RunScene(run);
  fuzz::RestoreResources();
  return 0;
}
