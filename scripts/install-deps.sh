#!/bin/sh
# Installs the Debian packages CorvalaFlexo needs to build and test, only the
# ones that are missing. Nothing is downloaded from anywhere else.
set -eu

PACKAGES="g++ cmake ninja-build pkg-config
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev qt6-charts-dev
libsqlite3-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev libv4l-dev libyuv-dev
libgtest-dev libgmock-dev libbenchmark-dev qt6-translations-l10n
poppler-utils fonts-dejavu-core fonts-wqy-microhei xvfb xdotool openbox x11-utils"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
