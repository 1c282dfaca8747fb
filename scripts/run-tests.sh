#!/bin/sh
# Builds everything and runs every test: the full build, then the whole
# program and all its tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -G Ninja
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCORVALA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan
# Every sanitizer report fails its test; the suppression files name the few
# faults that lie outside our code, and why.
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/sanitizers/ubsan.supp" \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
