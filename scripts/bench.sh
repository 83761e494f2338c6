#!/usr/bin/env bash
# Builds and runs a benchmark of the program beside its floor, the fastest that Qt does the
# same on this machine, and prints for each figure the program's figure, the floor's and
# their ratio.
#
#   scripts/bench.sh [--xvfb] [--build DIR] [Google Benchmark options...]
#       the in-process benchmark (bench/): start-up, window changes, drawing, files and
#       memory timed inside the process, on Qt's offscreen platform with one 1920 x 1080
#       screen, or with --xvfb under a private Xvfb of 1920 x 1080 (default build: build)
#   scripts/bench.sh --x11 [--build DIR] [options of bench/x11/xbench.py...]
#       the benchmark at the X server (bench/x11/): the shipped Release program and its
#       floor under private Xvfb servers of 1920 x 1080 and 1024 x 768, timed by the X
#       server's damage reports of input sent through XTest; one ratio table for each
#       size (default build: build-release, always a Release build)
# Further options go to the benchmark, e.g. --benchmark_filter=change to run the in-process
# window changes only, or --x11 --passes 1 --runs 3 for a quick look.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=inprocess
build=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --x11) mode=x11 ;;
    --xvfb) mode=xvfb ;;
    --build) build="$2"; shift ;;
    *) args+=("$1") ;;
  esac
  shift
done

bash scripts/install-deps.sh --bench
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, $(free -g | awk '/^Mem:/ {print $2}') GB;" \
     "$(uname -sr); Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?')"

if [ "$mode" = x11 ]; then
  build=${build:-build-release}
  # The program as shipped: a Release build, the floor and the agent built alongside it.
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" --target kanji3 kanji_bench_floor kanji_xbench_agent
  if [ ! -x "$build/bench/x11/kanji_xbench_agent" ]; then
    echo "The X benchmark was not built: the X11 headers are missing (scripts/install-deps.sh --bench)." >&2
    exit 1
  fi
  exec python3 bench/x11/xbench.py "$build" "${args[@]}"
fi

build=${build:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target kanji_bench
if [ ! -x "$build/bench/kanji_bench" ]; then
  echo "The benchmark was not built: Google Benchmark is missing (scripts/install-deps.sh --bench)." >&2
  exit 1
fi

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ "$mode" = xvfb ]; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
fi

echo "Platform: ${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.multimedia*=false;qt.qpa.*=false"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
"$build/bench/kanji_bench" "${args[@]}" 2> >(grep -v -e 'No audio device' -e 'PulseAudio' -e 'propagateSizeHints' -e 'does not support raise' >&2)
