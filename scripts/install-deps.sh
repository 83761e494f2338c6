#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
#   install-deps.sh          what building and running need, with the writing drill's helps:
#                            the stroke-order face (fonts-kanjistrokeorders), the stroke data
#                            that the stroke-order table is made from at build time
#                            (python3-kanjidraw) and handwriting recognition (libzinnia-dev,
#                            tegaki-zinnia-japanese), and a pen face like a textbook's that a
#                            parent can choose for the model answer (fonts-klee); the program
#                            builds and runs without these five, the helps disabled
#   install-deps.sh --tests  that, plus what the tests need: a real X server, a Japanese
#                            input method (ibus with mozc), a window manager (openbox) to
#                            type through and to frame the windows whose places are
#                            checked, a private sound server to play the sounds into, the
#                            accessibility bus with its Python binding (AT-SPI) to press
#                            buttons as assistive tools do, the dictionaries and readers that
#                            check the bundled problem sets, clang with its sanitizer and
#                            libFuzzer runtimes, libfaketime (faketime), which skews the wall
#                            clocks of the copies that the lock's process tests run as on
#                            computers of their own, and the tools the tests call: fc-match
#                            (fontconfig), objdump (binutils), useradd (passwd), xxd for the
#                            fuzzers' inputs
#   install-deps.sh --bench  that, plus what the benchmarks need (scripts/bench.sh): Google
#                            Benchmark; an X server; the Xlib, XTest and XDamage headers,
#                            Python, D-Bus and the tracers (strace, xtrace) for the benchmark
#                            at the X server (--x11); free (procps) for the machine's line
set -euo pipefail
# Qt Charts (for the chart's plugin) needs the Qt OpenGL module's CMake files to be found.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libpulse-dev
          qt6-charts-dev libqt6opengl6-dev
          qt6-translations-l10n fonts-ipafont fonts-noto-cjk libgl-dev
          fonts-kanjistrokeorders fonts-klee python3-kanjidraw libzinnia-dev tegaki-zinnia-japanese)
case "${1:-}" in
  --tests)
    packages+=(xvfb x11-xkb-utils xdotool imagemagick x11-utils python3 desktop-file-utils appstream
               ibus ibus-mozc dbus-daemon openbox pulseaudio pulseaudio-utils
               kanjidic-xml mecab mecab-ipadic-utf8 kakasi
               clang libclang-rt-14-dev faketime
               at-spi2-core gir1.2-atspi-2.0 python3-gi
               fontconfig binutils passwd xxd) ;;
  --bench)
    packages+=(libbenchmark-dev xvfb x11-utils python3 dbus-daemon strace xtrace
               libx11-dev libxext-dev libxtst-dev libxfixes-dev libxdamage-dev procps) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
