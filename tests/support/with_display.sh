#!/usr/bin/env bash
# Runs one widget test on an X server of its own, which ends with it: tests run side by side
# never take each other's activation, focus or pointer, and never reach the user's desktop.
# Xvfb picks a free display itself (-displayfd), so parallel starts do not race for a number.
# Listing the tests (at build time) needs no display; a test that starts its own server (the
# real-screen harness) just finds one more it does not use.
for a in "$@"; do
  [ "$a" = "--gtest_list_tests" ] && exec "$@"
done
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$@"  # a platform that needs no window system was asked for
fi
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null; }
xvfb_pid=$XVFB_PID
trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
# The number comes once the server accepts clients; a loaded machine may take a while.
if ! read -r -t 120 number <&"${XVFB[0]}" || [ -z "$number" ]; then
  echo "with_display.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
trap - EXIT
exit "$status"
