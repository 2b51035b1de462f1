#!/bin/sh
# The Game Room's entry for Oddsnap (games.dat runs this file by its bare
# name, in the game directory). It starts the side game for the caller the
# game hands over: on the same line, with the door configuration file the
# game was started with, and as a local logon when the call is local.
# oddsnap is looked for on PATH, which the game begins with the game
# directory; keep the program there, or anywhere on the BBS's PATH.
if ! command -v oddsnap >/dev/null 2>&1; then
  printf 'oddsnap cannot be found in the game directory or on PATH; please tell your sysop.\r\n'
  sleep 3
  exit 1
fi
if [ -z "$VOIDRAKE_DOOR_CONFIG" ]; then
  printf 'guess.bat is run by the game, which names its door configuration file.\r\n'
  exit 1
fi
if [ "$VOIDRAKE_LOCAL" = 1 ]; then
  exec oddsnap "$VOIDRAKE_DOOR_CONFIG" LOCAL
fi
exec oddsnap "$VOIDRAKE_DOOR_CONFIG"
