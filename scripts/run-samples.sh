#!/bin/sh
# Starts the built program without a measuring device: the virtual camera
# serves the sample screens of the program folder's Samples/ (under a name of
# its own, so they get no lens correction), and the program runs from a
# working folder whose Flex.ini holds the samples' calibration (10000 pixels
# per inch) and the plate type "Coated Paper", which reads the ink's dot area.
# A Flex.ini already there is left as the last run left it.
set -eu
cd "$(dirname "$0")/.."
program="$PWD/build/CorvalaFlexo"
work="$PWD/build/sample-run"
if [ ! -x "$program/CorvalaFlexo" ] || [ ! -d "$program/Samples" ]; then
    echo "$program has no program or no Samples folder: run ./scripts/build.sh first" >&2
    exit 1
fi
mkdir -p "$work"
if [ ! -f "$work/Flex.ini" ]; then
    printf '[Flex]\nPixelperinch334=10000\nMethod=4\n' >"$work/Flex.ini"
fi
cd "$work"
CORVALAFLEXO_VIRTUAL_CAMERA="$program/Samples" \
CORVALAFLEXO_VIRTUAL_CAMERA_NAME="Sample Screens" \
    exec "$program/CorvalaFlexo" "$@"
