#!/usr/bin/env bash
# What a clean build costs: builds one commit from scratch, in a fresh copy outside the working
# tree, the way `make test` builds it, pinned to N cores and with ccache off, and prints the wall and
# CPU seconds, the lines of source and tests, and CPU-seconds per 1,000 lines.
#
#   tools/build-cost.sh [-n CORES] [-c CPULIST] [-t] [-k] [COMMIT]
#     -n CORES  how many cores the build may use (default 2); the build runs on the first CORES
#               cores this process may use, with as many parallel jobs
#     -c LIST   the cores to run on instead ("2,3"), for two measurements side by side
#     -t        also run every test afterwards and report its time separately
#     -k        keep the temporary copy and print where it is
#     COMMIT    what to build (default HEAD); uncommitted changes are never included
#
# CPU seconds (user + system of every compiler and linker run) hardly depend on what else the
# machine is doing, so they are the figure to compare between commits; wall time is shown as well
# but is only meaningful on an otherwise idle machine.
set -euo pipefail

cores=2
cpus=""
with_tests=0
keep=0
while getopts "n:c:tkh" opt; do
  case $opt in
    n) cores=$OPTARG ;;
    c) cpus=$OPTARG ;;
    t) with_tests=1 ;;
    k) keep=1 ;;
    *) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
commit=${1:-HEAD}

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rev=$(git -C "$repo" rev-parse --verify "$commit^{commit}")

# The first $cores cores of those this process may run on, unless the cores were named.
[ -n "$cpus" ] || cpus=$(python3 -c "import os; print(','.join(str(c) for c in sorted(os.sched_getaffinity(0))[:$cores]))")

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-build-cost.XXXXXX")
cleanup() { if [ "$keep" = 1 ]; then echo "kept: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT

git -C "$repo" archive --format=tar "$rev" | tar -x -C "$work"

lines=$(cd "$work" && find src tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0 \
          | xargs -0 cat | wc -l)

export CCACHE_DISABLE=1
timing="$work/.build-time"
echo "build-cost: building ${rev:0:12} on cores $cpus with $cores jobs, ccache off" >&2
# GNU time reports the resources of every process the build waited for: compilers, linkers, CMake.
/usr/bin/time -o "$timing" -f "%e %U %S" \
  taskset -c "$cpus" make -C "$work" build BUILD=build JOBS="$cores" >"$work/.build-log" 2>&1 || {
    tail -n 40 "$work/.build-log" >&2
    echo "build-cost: the build failed" >&2
    exit 1
  }
read -r wall user sys < "$timing"

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$work/build/CMakeCache.txt")
cpu=$(python3 -c "print(f'{$user + $sys:.1f}')")
per_kloc=$(python3 -c "print(f'{($user + $sys) / ($lines / 1000):.2f}')")

echo "commit:               $rev"
echo "build type:           $build_type"
echo "cores:                $cores ($cpus)"
echo "wall seconds:         $wall"
echo "CPU seconds:          $cpu (user $user, system $sys)"
echo "lines (src, tests):   $lines"
echo "CPU s per 1000 lines: $per_kloc"

if [ "$with_tests" = 1 ]; then
  /usr/bin/time -o "$timing" -f "%e %U %S" \
    taskset -c "$cpus" bash -c "cd '$work/build' && QT_QPA_PLATFORM=offscreen ctest -j $cores --output-on-failure" \
    >"$work/.test-log" 2>&1 || { tail -n 40 "$work/.test-log" >&2; echo "build-cost: tests failed" >&2; }
  read -r twall tuser tsys < "$timing"
  echo "test wall seconds:    $twall"
  echo "test CPU seconds:     $(python3 -c "print(f'{$tuser + $tsys:.1f}')")"
  grep -E "tests passed|tests failed" "$work/.test-log" || true
fi
