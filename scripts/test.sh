#!/usr/bin/env bash
# Builds everything into build-tests/ and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake -S . -B build-tests -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build-tests
cd build-tests
ctest --output-on-failure -j "$(nproc)"
