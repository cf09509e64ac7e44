/*
 * loop_allocation_test.cpp: once it runs, the saver's message loop takes no
 * heap block from one frame to the next, retrieval and dispatch included.
 * The global operator new of this test executable counts while it is told.
 */
#include <gtest/gtest.h>

#include "tests/common/allocation_counter.h"
#include "tests/host/host_fixture.h"

namespace {

using allocation_counter::allocations;
using allocation_counter::counting;

TEST(LoopAllocation, FramesOfAWholeRunAllocateNothing) {
  const struct {
    const char* switches;
    const char* why;
  } cases[] = {{"/s", "full screen"}, {"/p", "preview"}};
  for (const auto& c : cases) {
    headless::Config config;
    config.runLimitMs = 3000;
    HostScenario s(false, config);
    std::string switches = c.switches;
    if (switches == "/p") {
      switches += ' ';  // apart: " " + a temporary is a false -Wrestrict in g++ 12 -O2
      switches += std::to_string(s.foreignPreviewWindow());
    }
    // A second of frames after the first one has sized what it needs.
    s.sim().at(s.at(1000), [] { allocations = 0, counting = true; });
    s.sim().at(s.at(2000), [] { counting = false; });
    s.sim().keyDown(s.at(2100), 'A');
    if (switches != "/s") s.sim().destroyForeign(s.at(2100), s.foreignPreviewWindow());
    s.run(switches);
    counting = false;
    EXPECT_EQ(allocations, 0) << c.why;
  }
}

}  // namespace
