#!/usr/bin/env bash
# test_checker.sh: the include checker itself, on tiny trees made here: each
# row plants one include and says whether the checker must refuse it.
set -u
checker="$(dirname "$0")/check_layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# file | include line | expected: ok, or a word of the message that names the rule
rows=(
  'scene/a.cpp|#include <X11/Xlib.h>|X11'
  'scene/a.cpp|#include <unistd.h>|standard library'
  'host/a.cpp|#include "platform/internal.h"|win32.h'
  'config/a.cpp|#include "scene/settings.h"|ok'
  'host/a.h|#include <vector>|ok'
  'scene/a.cpp|  #  include "platform/win32.h"|ok'
  'platform/gdi/a.cpp|#include <X11/Xutil.h>|X11'
  'platform/user/a.cpp|#include "host/saver_host.h"|saver'
  'platform/backend/x11/a.cpp|#include <X11/Xlib.h>|ok'
  'platform/kernel/a.cpp|#include <unistd.h>|ok'
  'platform/gdi/a.cpp|#include <wayland-client.h>|Wayland'
  'platform/backend/wayland/a.cpp|#include <xkbcommon/xkbcommon.h>|ok'
  'platform/user/a.cpp|#include "platform/backend/x11/x11_backend.h"|backend.h'
  'platform/user/a.cpp|#include "platform/backend/backend.h"|ok'
  'platform/backend/wayland/a.cpp|#include "platform/backend/x11/x11_backend.h"|another backend'
  'platform/backend/wayland/a.cpp|#include "platform/backend/common/keys.h"|ok'
)
for row in "${rows[@]}"; do
  IFS='|' read -r file include expected <<<"$row"
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/$(dirname "$file")"
  echo "$include" >"$tree/$file"
  message=$("$checker" "$tree" 2>&1)
  status=$?
  if [ "$expected" = ok ]; then
    [ $status -eq 0 ] || { echo "FAIL: $file '$include' refused: $message"; failures=1; }
  elif [ $status -eq 0 ] || [[ $message != *"$file:1:"*"$expected"* ]]; then
    echo "FAIL: $file '$include' should be refused naming '$expected', got ($status): $message"
    failures=1
  fi
done
exit $failures
