#!/usr/bin/env bash
# Starts the demo installation on one console of this terminal (see ./zpay demo).
# ZPAY_DEMO_DIR puts the installation elsewhere (tests).
set -euo pipefail
BUILD_DIR=$1
CONSOLE=$2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$BUILD_DIR/bin/zpaykit" ] || [ ! -x "$BUILD_DIR/bin/KORAX.EXE" ]; then
  echo "The demo needs zpaykit and KORAX.EXE in $BUILD_DIR/bin; ./zpay demo builds them." >&2
  exit 1
fi
# A console is a number from 0 to 31.
if ! [[ "$CONSOLE" =~ ^[0-9]{1,2}$ ]] || [ "$((10#$CONSOLE))" -gt 31 ]; then
  echo "zpay demo: \"$CONSOLE\" is not a console: the consoles are 0 to 31 (./zpay demo 3)." >&2
  exit 2
fi
CONSOLE=$((10#$CONSOLE))
DEMO_DIR=${ZPAY_DEMO_DIR:-$ROOT/demo}
# The installation's directories must fit the path table (51 characters each); a deep
# checkout keeps its demo in the home directory instead.
if [ -z "${ZPAY_DEMO_DIR:-}" ] && [ ${#DEMO_DIR} -gt 40 ]; then
  DEMO_DIR=${HOME:-/tmp}/.zpay-demo
  echo "The demo installation is in $DEMO_DIR (this checkout's path is too long for it)."
fi
if [ ! -d "$DEMO_DIR" ]; then
  "$BUILD_DIR/bin/zpaykit" demo "$DEMO_DIR"
  "$BUILD_DIR/bin/zpaykit" station "$DEMO_DIR" --console 0 --preset pc-colour
fi
# One station a console: the station holds the console's lock for as long as it runs
# (the descriptor goes with it from program to program).
exec 9>"$DEMO_DIR/.console-$CONSOLE.lock"
if ! flock -n 9; then
  echo "zpay demo: console $CONSOLE is already running in $DEMO_DIR; start another one (./zpay demo $(( (CONSOLE + 1) % 32 )))." >&2
  exit 1
fi
eval "$("$BUILD_DIR/bin/zpaykit" env "$DEMO_DIR")"
export TERMNO=$CONSOLE
cd "$DEMO_DIR"
exec "$APROGS/KORAX.EXE" KORAX.OVR
