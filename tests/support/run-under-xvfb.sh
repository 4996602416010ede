#!/bin/sh
# Runs a GL test executable on its own virtual X server with Mesa's software renderer, so that
# GL tests run the same on every machine, with or without a display or a GPU. A missing X server
# or GL makes the tests fail, never skip.
set -eu
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "run-under-xvfb: xvfb-run is missing (install the xvfb package)" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
