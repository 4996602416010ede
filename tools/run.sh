#!/usr/bin/env bash
# `make run`: starts the program's main job. The program itself is not written yet, so today this
# says so plainly and lists the libraries that the build produced.
set -euo pipefail
build=${1:-build}
if [ -x "$build/src/app/Tolvane" ]; then
  exec "$build/src/app/Tolvane" "${@:2}"
fi
echo "The Tolvane program is not built yet: only its libraries exist so far."
echo "Built libraries:"
find "$build" -maxdepth 4 -name 'lib*.so' -printf '  %f\n' | sort
