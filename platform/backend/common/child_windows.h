/*
 * child_windows.h: child windows as X11 shows them, for the backends whose
 * child windows are areas of their top-level window (the simulator, Wayland).
 * A child sits at a fixed place in its parent's client area, stacked above
 * the siblings made before it unless raised.  What a window draws is clipped
 * by its visible children and by the visible siblings stacked above it or
 * above one of its ancestors; a hidden window, or one inside a hidden child,
 * shows nothing.
 */
#pragma once

#include <map>
#include <vector>

#include "platform/backend/backend.h"

namespace platform {

class ChildWindows {
 public:
  static constexpr int kMaxOccluders = 64;

  // A child of parent (a top-level window or another child), stacked on top.
  void add(NativeId id, NativeId parent, const RECT& area, bool visible);
  // The child and every child inside it; the ids, the deepest first.
  std::vector<NativeId> remove(NativeId id);
  bool isChild(NativeId id) const { return nodes_.count(id) != 0; }
  NativeId parentOf(NativeId id) const;
  void setVisible(NativeId id, bool visible);
  void raise(NativeId id);  // on top of its siblings
  // The window (not a child) whose client area shows id; offset: id's place in it.
  NativeId topLevelOf(NativeId id, POINT* offset) const;
  // Visible, and so is every child it lies inside (top-level windows count as visible).
  bool viewable(NativeId id) const;
  // What covers id, in its top-level window's coordinates; at most capacity of them.
  int occluders(NativeId id, RECT* out, int capacity) const;
  // The deepest viewable window under point (root's client coordinates),
  // root itself where no child is there; client: the point in its client area.
  NativeId windowAt(NativeId root, POINT point, POINT* client) const;
  // Its children, the lowest first.
  std::vector<NativeId> childrenOf(NativeId parent) const;

 private:
  struct Node {
    NativeId parent = 0;
    RECT area{};  // in the parent's client area
    bool visible = true;
  };
  const Node* node(NativeId id) const;
  int addStackedAbove(NativeId id, NativeId parent, POINT parentOffset, RECT* out, int count,
                      int capacity) const;

  std::map<NativeId, Node> nodes_;
  std::vector<NativeId> stacking_;  // every child, the lowest first
};

}  // namespace platform
