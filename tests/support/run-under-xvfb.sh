#!/bin/sh
# Runs a GL test executable on a virtual X server with Mesa's software renderer, so that GL tests
# run the same on every machine, with or without a display or a GPU. Under CTest the run's shared
# server (xvfb-server.sh, named by TOLVANE_XVFB_STATE) is used; otherwise the executable gets a
# server of its own. A missing X server or GL makes the tests fail, never skip.
set -eu
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
state=${TOLVANE_XVFB_STATE:-}
if [ -n "$state" ] && [ -s "$state/display" ] && [ -f "$state/pid" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then
  export DISPLAY=":$(cat "$state/display")"
  exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "run-under-xvfb: xvfb-run is missing (install the xvfb package)" >&2
  exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
