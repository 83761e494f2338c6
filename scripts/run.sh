#!/usr/bin/env bash
# Builds the program into build/ and starts it from its program folder, build/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target kanji3
exec build/app/kanji3
