#!/bin/sh
# A socket door: with socat's nofork the connection is descriptor 0 (README: socat).
voidrake=''
game=\
node=\/tmp/voidrake-node.luFTxN
printf '%s\\r\\n' 2 0 38400 "Loopback BBS" 1 "Pilot \$\$" "Pilot \$\$" 10 60 1 1 > "\/DOOR32.SYS"
printf '%s\\r\\n' DOOR32 "\" "Loopback BBS" "The Sysop" 0 > "\/door.cfg"
cd "\" && "\" "\/door.cfg"
rm -rf "\"
