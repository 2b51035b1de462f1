#!/usr/bin/env bash
# One game directory on a replicated GlusterFS volume, reached through two
# FUSE clients as two BBS machines would reach it, all on this machine:
# glusterd, three bricks (replica 3) and the first client in one network
# namespace of our own, the second client in another, joined by a veth pair
# (and a third client beside the second, for the test that makes that
# machine vanish).
#
#   two_clients.sh test BUILD_DIR    the suite's checks on the volume
#   two_clients.sh bench BUILD_DIR   the bench, on tmpfs and on the volume
#   two_clients.sh run COMMAND...    COMMAND with the volume set up
#
# Exit 77 (the suite's "skipped") with the reason when the machine cannot do
# it: not root, no /dev/fuse, the GlusterFS packages missing (scripts/deps
# installs them), or a glusterd of someone else's already running.
#
# Everything lives in a scratch directory and in a mount namespace of its
# own, so nothing is seen or left outside: glusterd's working and run
# directories, its logs and sockets, the bricks, the mounts, and the
# namespaces' addresses (198.18.22.0/24, a range for test networks that no
# route of the machine names). Every command that names one of those
# addresses runs inside one of our network namespaces. The processes we start
# are ended by the ids they recorded, whatever happens.
set -euo pipefail

mode=${1:-}
case "$mode" in
  test | bench)
    [ $# -eq 2 ] || {
      echo "usage: $0 $mode BUILD_DIR" >&2
      exit 2
    }
    build=$(cd "$2" && pwd)
    ;;
  run)
    [ $# -ge 2 ] || {
      echo "usage: $0 run COMMAND..." >&2
      exit 2
    }
    ;;
  *)
    echo "usage: $0 test BUILD_DIR | bench BUILD_DIR | run COMMAND..." >&2
    exit 2
    ;;
esac

skip() {
  echo "SKIPPED: the two-client GlusterFS test needs $1" >&2
  exit 77
}
missing=()
for command in glusterd gluster glusterfs glusterfsd nsenter unshare ip timeout; do
  command -v "$command" >/dev/null || missing+=("$command")
done
[ "$(id -u)" -eq 0 ] || skip "root (it starts glusterd and mounts the volume)"
[ -c /dev/fuse ] || skip "/dev/fuse (the FUSE client)"
[ ${#missing[@]} -eq 0 ] ||
  skip "${missing[*]} (scripts/deps installs glusterfs-server and glusterfs-client)"

# A mount namespace of our own: the mounts, the namespaces' names under
# /run/netns and the directories glusterd insists on (bound over from the
# scratch directory) exist for us and our children only, and go with us.
if [ -z "${VOIDRAKE_TWO_CLIENTS_INSIDE:-}" ]; then
  if ps -eo stat=,comm= | awk '$1 !~ /^Z/ && ($2 == "glusterd" || $2 == "glusterfsd") { found = 1 }
      END { exit !found }'; then
    skip "a machine where no glusterd runs yet (one does; it is left alone)"
  fi
  VOIDRAKE_TWO_CLIENTS_INSIDE=1 exec unshare --mount --propagation private "$0" "$@"
fi

scratch=$(mktemp -d /tmp/voidrake-two-clients-XXXXXX)
tag=vr$$
server_ns=$tag-a # glusterd, the bricks and the first client
other_ns=$tag-b  # the second client
server_address=198.18.22.1
other_address=198.18.22.2
volume=voidrake
# The volume's ping timeout, in seconds: how long a client waits for a brick
# that stopped answering, and (as the bricks' TCP user timeout and keepalive)
# how long a brick keeps the locks of a client that went silent. Longer than
# the game's lock wait of 5 s, so a node provably meets "busy" meanwhile.
ping_timeout=8

made=() # directories outside the scratch directory that we had to make
in_server() { nsenter --net=/run/netns/"$server_ns" "$@"; }
in_other() { nsenter --net=/run/netns/"$other_ns" "$@"; }
gluster_cli() {
  timeout 60 nsenter --net=/run/netns/"$server_ns" gluster --mode=script \
    --glusterd-sock="$scratch/run/glusterd.socket" --log-file="$scratch/log/cli.log" "$@"
}

teardown() {
  local status=$?
  trap - EXIT INT TERM
  set +e
  # A client that was killed leaves a mount that answers nothing; it goes
  # too.
  for mount in "$scratch/c" "$scratch/b" "$scratch/a"; do
    grep -q " $mount fuse" /proc/self/mounts && { umount "$mount" 2>/dev/null || umount -l "$mount"; }
  done
  # The pids recorded: the clients', glusterd's, and those of its bricks and
  # self-heal daemon, which it names in its pid files.
  local pids=() file dir pid ours
  for file in "$scratch"/run/client-*.pid "$scratch"/run/shd/*/*.pid "$scratch"/run/vols/*/*.pid \
    "$scratch"/run/glusterd.pid; do
    [ -s "$file" ] && pids+=("$(cat "$file")")
  done
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null
  done
  # Then whatever a test started and left behind (the nodes of a test that
  # ran out of time): every process of our mount namespace, which holds only
  # this script and what it started.
  ours=$(readlink /proc/$$/ns/mnt)
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" != $$ ] && [ "$(readlink "$dir/ns/mnt" 2>/dev/null)" = "$ours" ] && pids+=("$pid") &&
      kill -9 "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do
      [ -e /proc/"$pid" ] || break
      [ "$(awk '{print $3}' /proc/"$pid"/stat 2>/dev/null)" = Z ] && break
      sleep 0.1
    done
  done
  ip netns delete "$server_ns" 2>/dev/null
  ip netns delete "$other_ns" 2>/dev/null
  for dir in /run/gluster /var/log/glusterfs /var/lib/glusterd; do
    mountpoint -q "$dir" && umount -l "$dir"
  done
  for dir in "${made[@]}"; do
    rmdir "$dir"
  done
  rm -rf "$scratch"
  exit "$status"
}
trap teardown EXIT
trap 'exit 130' INT TERM

set_up() {
  mkdir -p "$scratch"/{state,run,log,sockets,bricks/1,bricks/2,bricks/3,a,b,c}
  # Bricks, the self-heal daemon and the command line keep sockets and logs in
  # fixed places; ours are bound over them.
  for bound in "sockets:/run/gluster" "log:/var/log/glusterfs" "state:/var/lib/glusterd"; do
    [ -d "${bound#*:}" ] || { mkdir -p "${bound#*:}" && made+=("${bound#*:}"); }
    mount --bind "$scratch/${bound%%:*}" "${bound#*:}"
  done
  cat >"$scratch/glusterd.vol" <<EOF
volume management
    type mgmt/glusterd
    option working-directory $scratch/state
    option run-directory $scratch/run
    option logging-directory $scratch/log
    option glusterd-sockfile $scratch/run/glusterd.socket
    option transport-type socket
    option transport.socket.listen-port 24007
    option ping-timeout 0
    option event-threads 1
end-volume
EOF
  ip netns add "$server_ns"
  ip netns add "$other_ns"
  ip link add "$tag-a0" type veth peer name "$tag-b0"
  ip link set "$tag-a0" netns "$server_ns"
  ip link set "$tag-b0" netns "$other_ns"
  in_server ip address add "$server_address/24" dev "$tag-a0"
  in_other ip address add "$other_address/24" dev "$tag-b0"
  for run_in in in_server in_other; do
    $run_in ip link set lo up
  done
  in_server ip link set "$tag-a0" up
  in_other ip link set "$tag-b0" up

  timeout 30 nsenter --net=/run/netns/"$server_ns" glusterd -f "$scratch/glusterd.vol" \
    -p "$scratch/run/glusterd.pid" -l "$scratch/log/glusterd.log"
  for _ in $(seq 100); do
    gluster_cli volume list >/dev/null 2>&1 && break
    sleep 0.1
  done
  # Three bricks on one machine and on the root disk: gluster wants "force".
  gluster_cli volume create "$volume" replica 3 "$server_address:$scratch/bricks/1" \
    "$server_address:$scratch/bricks/2" "$server_address:$scratch/bricks/3" force >/dev/null
  # Every cache of a client that could hand out what another client has
  # since changed is off (README, "Nodes on several machines", says why each).
  local option
  for option in performance.quick-read performance.stat-prefetch performance.write-behind \
    performance.io-cache performance.open-behind performance.read-ahead; do
    gluster_cli volume set "$volume" "$option" off >/dev/null
  done
  gluster_cli volume set "$volume" cluster.post-op-delay-secs 0 >/dev/null
  gluster_cli volume set "$volume" network.ping-timeout "$ping_timeout" >/dev/null
  gluster_cli volume set "$volume" server.tcp-user-timeout "$ping_timeout" >/dev/null
  gluster_cli volume set "$volume" server.keepalive-time 1 >/dev/null
  gluster_cli volume set "$volume" server.keepalive-interval 1 >/dev/null
  gluster_cli volume set "$volume" server.keepalive-count "$ping_timeout" >/dev/null
  gluster_cli volume start "$volume" >/dev/null
  mount_client in_server a
  mount_client in_other b
  # A third client on the second machine, for the test that makes that
  # machine vanish after the second client was killed.
  mount_client in_other c
}

# The FUSE client, with the kernel's caches of attributes and names off and
# direct I/O, so every read and every stat goes to the bricks.
mount_client() {
  local run_in=$1 name=$2
  $run_in glusterfs --volfile-server="$server_address" --volfile-id="$volume" \
    --direct-io-mode=enable --attribute-timeout=0 --entry-timeout=0 --negative-timeout=0 \
    -p "$scratch/run/client-$name.pid" -l "$scratch/log/client-$name.log" "$scratch/$name"
  for _ in $(seq 100); do
    mountpoint -q "$scratch/$name" && return 0
    sleep 0.1
  done
  echo "the client $name did not mount the volume; its log:" >&2
  tail -20 "$scratch/log/client-$name.log" >&2
  return 1
}

set_up
mkdir "$scratch/a/games"
export VOIDRAKE_SHARED_DIR="$scratch/a/games"
export VOIDRAKE_SHARED_DIR_AGAIN="$scratch/b/games"
export VOIDRAKE_SHARED_DIR_THIRD="$scratch/c/games"
[ -d "$VOIDRAKE_SHARED_DIR_AGAIN" ] && [ -d "$VOIDRAKE_SHARED_DIR_THIRD" ] || {
  echo "the other clients do not see the first one's directory" >&2
  exit 1
}
export VOIDRAKE_PING_TIMEOUT=$ping_timeout
case "$mode" in
  test)
    # Half the fifty callers on each client, then the clients' own checks;
    # the last two kill the second client's FUSE process, then make the
    # second machine vanish with the third client on it.
    timeout -k 5 300 "$build/tests/many_nodes_session_test"
    VOIDRAKE_SHARED_DIR_AGAIN_KILL="kill -9 $(cat "$scratch/run/client-b.pid")" \
      VOIDRAKE_SHARED_DIR_THIRD_VANISH="nsenter --net=/run/netns/$other_ns ip link set $tag-b0 down &&
        kill -9 $(cat "$scratch/run/client-c.pid")" \
      timeout -k 5 300 "$build/tests/two_clients_session_test"
    ;;
  bench)
    timeout -k 5 900 "$build/bench/voidrake_bench" --mount "$VOIDRAKE_SHARED_DIR"
    ;;
  run) "${@:2}" ;;
esac
