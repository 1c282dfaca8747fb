#!/bin/sh
# Configures and builds the program folder build/CorvalaFlexo/.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja
cmake --build build
