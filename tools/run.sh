#!/usr/bin/env bash
# `make run`: starts the program. Without a built program it says so and lists the libraries
# that the build produced.
set -euo pipefail
build=${1:-build}
if [ -x "$build/bin/Tolvane" ]; then
  exec "$build/bin/Tolvane" "${@:2}"
fi
echo "The Tolvane program is not built yet: only its libraries exist so far."
echo "Built libraries:"
find "$build" -maxdepth 4 -name 'lib*.so' -printf '  %f\n' | sort
