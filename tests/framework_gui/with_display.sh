#!/bin/sh
# Runs a widget test on the current display, or on a virtual one when there is none. Listing
# the tests (at build time) needs no display.
for a in "$@"; do
  [ "$a" = "--gtest_list_tests" ] && exec "$@"
done
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ] || [ -n "$QT_QPA_PLATFORM" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
