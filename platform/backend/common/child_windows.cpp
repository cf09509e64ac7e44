/*
 * child_windows.cpp: the tree of child windows, their stacking and their clipping.
 */
#include "platform/backend/common/child_windows.h"

#include <algorithm>

namespace platform {
namespace {

RECT Offset(const RECT& r, POINT by) {
  return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void ChildWindows::add(NativeId id, NativeId parent, const RECT& area, bool visible) {
  nodes_[id] = Node{parent, area, visible};
  stacking_.push_back(id);
}

std::vector<NativeId> ChildWindows::remove(NativeId id) {
  std::vector<NativeId> gone;
  for (NativeId child : childrenOf(id)) {
    std::vector<NativeId> inside = remove(child);
    gone.insert(gone.end(), inside.begin(), inside.end());
  }
  if (nodes_.erase(id)) {
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
    gone.push_back(id);
  }
  return gone;
}

const ChildWindows::Node* ChildWindows::node(NativeId id) const {
  auto found = nodes_.find(id);
  return found == nodes_.end() ? nullptr : &found->second;
}

NativeId ChildWindows::parentOf(NativeId id) const {
  const Node* n = node(id);
  return n ? n->parent : 0;
}

void ChildWindows::setVisible(NativeId id, bool visible) {
  if (auto found = nodes_.find(id); found != nodes_.end()) found->second.visible = visible;
}

void ChildWindows::raise(NativeId id) {
  if (!isChild(id)) return;
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
  stacking_.push_back(id);
}

NativeId ChildWindows::topLevelOf(NativeId id, POINT* offset) const {
  *offset = POINT{0, 0};
  for (const Node* n = node(id); n; n = node(id)) {
    offset->x += n->area.left;
    offset->y += n->area.top;
    id = n->parent;
  }
  return id;
}

bool ChildWindows::viewable(NativeId id) const {
  for (const Node* n = node(id); n; n = node(n->parent))
    if (!n->visible) return false;
  return true;
}

std::vector<NativeId> ChildWindows::childrenOf(NativeId parent) const {
  std::vector<NativeId> children;
  for (NativeId id : stacking_)
    if (node(id)->parent == parent) children.push_back(id);
  return children;
}

// Adds the visible children of parent stacked above id (all of them when id
// is not among them), at parent's offset in the top-level window.
int ChildWindows::addStackedAbove(NativeId id, NativeId parent, POINT parentOffset, RECT* out,
                                  int count, int capacity) const {
  auto self = std::find(stacking_.begin(), stacking_.end(), id);
  auto from = self == stacking_.end() ? stacking_.begin() : self + 1;
  for (auto above = from; above != stacking_.end() && count < capacity; ++above) {
    const Node& sibling = *node(*above);
    if (sibling.visible && sibling.parent == parent)
      out[count++] = Offset(sibling.area, parentOffset);
  }
  return count;
}

int ChildWindows::occluders(NativeId id, RECT* out, int capacity) const {
  POINT offset;
  topLevelOf(id, &offset);
  int count = addStackedAbove(0, id, offset, out, 0, capacity);
  for (const Node* n = node(id); n; n = node(id)) {
    offset = POINT{offset.x - n->area.left, offset.y - n->area.top};
    count = addStackedAbove(id, n->parent, offset, out, count, capacity);
    id = n->parent;
  }
  return count;
}

NativeId ChildWindows::windowAt(NativeId root, POINT point, POINT* client) const {
  *client = point;
  for (bool descended = true; descended;) {
    descended = false;
    std::vector<NativeId> children = childrenOf(root);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const Node& child = *node(*it);
      if (!child.visible || !Contains(child.area, *client)) continue;
      *client = POINT{client->x - child.area.left, client->y - child.area.top};
      root = *it;
      descended = true;
      break;
    }
  }
  return root;
}

}  // namespace platform
