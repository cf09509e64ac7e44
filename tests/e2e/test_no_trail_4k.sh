#!/usr/bin/env bash
# No trail on a 3840x2160 screen, full screen and as a hack (no_trail.sh).
source "$(dirname "$0")/no_trail.sh" 3840x2160
