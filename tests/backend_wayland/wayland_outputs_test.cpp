/*
 * wayland_outputs_test: the outputs as the saver's window lays them out, as
 * they come, change and go: each shown output is a monitor of the window at
 * its logical place times the largest scale, its own scale large; an output
 * is shown only once all of it is known, and identical ones count once.
 */
#include "platform/backend/wayland/wayland_outputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::NativeMonitor;
using platform::wayland::Output;
using platform::wayland::OutputList;

struct Described {
  int x, y, width, height, scale;  // logical place and size
  bool known = true;               // its description is complete
};

OutputList Outputs(const std::vector<Described>& list) {
  OutputList outputs;
  for (const Described& d : list) {
    auto output = std::make_unique<Output>();
    output->x = d.x;
    output->y = d.y;
    output->scale = d.scale;
    output->modeWidth = d.width * d.scale;
    output->modeHeight = d.height * d.scale;
    output->logicalWidth = d.width;
    output->logicalHeight = d.height;
    output->described = d.known;
    outputs.push_back(std::move(output));
  }
  return outputs;
}

std::string Monitors(const OutputList& outputs) {
  NativeMonitor out[platform::kMaxMonitors];
  int count = platform::wayland::OutputMonitors(outputs, out, platform::kMaxMonitors);
  std::string text;
  for (int i = 0; i < count; ++i) {
    const RECT& r = out[i].rect;
    char one[64];
    snprintf(one, sizeof one, "%s%ld,%ld %ldx%ld@%d", i ? " " : "", long(r.left), long(r.top),
             long(r.right - r.left), long(r.bottom - r.top), out[i].scale);
    text += one;
  }
  return text;
}

TEST(WaylandOutputs, EachShownOutputIsAMonitorOfTheSaversWindow) {
  struct Case {
    const char* what;
    std::vector<Described> outputs;
    const char* monitors;
  } cases[] = {
      {"none yet", {}, ""},
      {"one", {{0, 0, 1920, 1080, 1}}, "0,0 1920x1080@1"},
      {"two of different sizes side by side",
       {{0, 0, 1920, 1080, 1}, {1920, 0, 1280, 1024, 1}},
       "0,0 1920x1080@1 1920,0 1280x1024@1"},
      {"placed left of the origin: the window starts at the box",
       {{-1280, 0, 1280, 1024, 1}, {0, 0, 1920, 1080, 1}},
       "0,0 1280x1024@1 1280,0 1920x1080@1"},
      {"a clone counts once", {{0, 0, 1920, 1080, 1}, {0, 0, 1920, 1080, 1}}, "0,0 1920x1080@1"},
      {"scale 2 beside scale 1: positions at 2, each its own size",
       {{0, 0, 1920, 1080, 2}, {1920, 0, 1280, 1024, 1}},
       "0,0 3840x2160@2 3840,0 1280x1024@1"},
      {"one still being described is not shown yet",
       {{0, 0, 1920, 1080, 1}, {1920, 0, 1280, 1024, 1, false}},
       "0,0 1920x1080@1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.monitors, Monitors(Outputs(c.outputs))) << c.what;
}

TEST(WaylandOutputs, AnOutputThatComesOrGoesChangesTheList) {
  OutputList outputs = Outputs({{0, 0, 1920, 1080, 1}});
  OutputList added = Outputs({{1920, 0, 1280, 1024, 1}});
  outputs.push_back(std::move(added.front()));
  EXPECT_EQ("0,0 1920x1080@1 1920,0 1280x1024@1", Monitors(outputs)) << "plugged in";
  outputs.erase(outputs.begin());
  EXPECT_EQ("0,0 1280x1024@1", Monitors(outputs)) << "the first unplugged: the window moves";
  outputs.front()->scale = 2;
  outputs.front()->modeWidth = 2560;
  outputs.front()->modeHeight = 2048;
  EXPECT_EQ("0,0 2560x2048@2", Monitors(outputs)) << "its scale changed";
}

}  // namespace
