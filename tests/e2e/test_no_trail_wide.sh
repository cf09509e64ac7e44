#!/usr/bin/env bash
# No trail on a 5120x1440 screen, full screen and as a hack (no_trail.sh).
source "$(dirname "$0")/no_trail.sh" 5120x1440
