#!/usr/bin/env bash
# Builds and runs the benchmark: the program's start-up, window changes, drawing, files and
# memory, each beside a floor measured in the same run, and prints for each figure the
# program's time, the floor's time and their ratio.
#
#   scripts/bench.sh [--x11] [--build DIR] [Google Benchmark options...]
#
#   --x11        run the windows under a private Xvfb of 1920 x 1080 (default: Qt's offscreen
#                platform with one 1920 x 1080 screen)
#   --build DIR  the build folder (default: build)
# Further options go to the benchmark, e.g. --benchmark_filter=change to run the window
# changes only.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
x11=0
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --x11) x11=1 ;;
    --build) build="$2"; shift ;;
    *) args+=("$1") ;;
  esac
  shift
done

bash scripts/install-deps.sh --bench
if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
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
if [ "$x11" = 1 ]; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
fi

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, $(free -g | awk '/^Mem:/ {print $2}') GB;" \
     "$(uname -sr); Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?');" \
     "platform: ${QT_QPA_PLATFORM:-offscreen}"
export QT_LOGGING_RULES="qt.multimedia*=false;qt.qpa.*=false"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
"$build/bench/kanji_bench" "${args[@]}" 2> >(grep -v -e 'No audio device' -e 'PulseAudio' -e 'propagateSizeHints' -e 'does not support raise' >&2)
