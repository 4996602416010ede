#!/bin/sh
# Starts or stops the one virtual X server that a CTest run shares among its GL tests, so that
# each test connects to a server that is already up instead of starting one of its own.
#   xvfb-server.sh start STATE_DIR   starts Xvfb on a free display; STATE_DIR/display names it
#   xvfb-server.sh stop STATE_DIR    stops it and removes the state
# run-under-xvfb.sh reads STATE_DIR/display (through TOLVANE_XVFB_STATE) and falls back to a
# server of its own when there is none, as when a test executable is run by hand.
set -eu
command=$1
state=$2
case "$command" in
  start)
    command -v Xvfb >/dev/null 2>&1 || { echo "xvfb-server: Xvfb is missing (install the xvfb package)" >&2; exit 1; }
    mkdir -p "$state"
    # A server left by an interrupted run goes first.
    "$0" stop "$state"
    mkdir -p "$state"
    rm -f "$state/display.new"
    # Xvfb picks a free display and writes its number once it accepts connections. It runs in a
    # session of its own with no tie to CTest's pipes, so this step ends while the server stays.
    # -noreset: a server resets whenever its last client leaves, and a test connecting during the
    # reset would be turned away.
    setsid Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp \
      3>"$state/display.new" </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/pid"
    tries=0
    while [ ! -s "$state/display.new" ]; do
      if ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
        echo "xvfb-server: Xvfb did not start:" >&2
        cat "$state/xvfb.log" >&2
        exit 1
      fi
      tries=$((tries + 1))
      if [ "$tries" -gt 300 ]; then
        echo "xvfb-server: Xvfb gave no display within 30 s" >&2
        exit 1
      fi
      sleep 0.1
    done
    mv "$state/display.new" "$state/display"
    echo "xvfb-server: display :$(cat "$state/display")"
    ;;
  stop)
    if [ -f "$state/pid" ]; then
      kill "$(cat "$state/pid")" 2>/dev/null || true
    fi
    rm -f "$state/pid" "$state/display" "$state/display.new"
    ;;
  *)
    echo "usage: xvfb-server.sh start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
