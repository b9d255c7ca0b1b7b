#!/usr/bin/env bash
# Starts the demo installation on one console of this terminal (see ./zpay demo).
set -euo pipefail
BUILD_DIR=$1
CONSOLE=$2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$BUILD_DIR/bin/zpaykit" ] || [ ! -x "$BUILD_DIR/bin/KORAX.EXE" ]; then
  echo "The demo needs zpaykit and KORAX.EXE in $BUILD_DIR/bin; ./zpay demo builds them." >&2
  exit 1
fi
DEMO_DIR=$ROOT/demo
# The installation's directories must fit the path table (51 characters each); a deep
# checkout keeps its demo in the home directory instead.
if [ ${#DEMO_DIR} -gt 40 ]; then
  DEMO_DIR=${HOME:-/tmp}/.zpay-demo
  echo "The demo installation is in $DEMO_DIR (this checkout's path is too long for it)."
fi
if [ ! -d "$DEMO_DIR" ]; then
  "$BUILD_DIR/bin/zpaykit" demo "$DEMO_DIR"
  "$BUILD_DIR/bin/zpaykit" station "$DEMO_DIR" --console 0 --preset pc-colour
fi
eval "$("$BUILD_DIR/bin/zpaykit" env "$DEMO_DIR")"
export TERMNO=$CONSOLE
cd "$DEMO_DIR"
exec "$APROGS/KORAX.EXE" KORAX.OVR
