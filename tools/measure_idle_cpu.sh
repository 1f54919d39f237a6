#!/bin/sh
# Measures the CPU time the interactive program uses while it sits idle at the
# main menu: starts it in a detached tmux session of its own (80 x 25) in a
# fresh working folder, waits for the menu, then reads its user + system time
# and its context switches from /proc over the idle period.
#
#   tools/measure_idle_cpu.sh [PROGRAM] [SECONDS]
#
# PROGRAM defaults to build/quivora, SECONDS to 10. Run by hand; needs tmux.
set -eu

program=${1:-build/quivora}
seconds=${2:-10}
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
[ -x "$program" ] || { echo "measure_idle_cpu: no program at $program" >&2; exit 2; }
command -v tmux >/dev/null || { echo "measure_idle_cpu: tmux is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quivora-idle.XXXXXX")
socket=quivora-idle-$$
socket_path=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  # The server leaves its socket file behind.
  [ -z "$socket_path" ] || rm -f "$socket_path"
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$program" --init "$work/folder" >/dev/null

# The shell writes its own PID and then becomes the program, so the PID file
# names the program itself.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$work/folder' && unset COLORTERM && echo \$\$ > '$work/pid' && exec '$program'"
socket_path=$(tmux -L "$socket" display-message -p '#{socket_path}')

# Wait (at most 10 s) for the main menu: the last entry of its first drop-down.
tries=0
until tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q 'Beacons'; do
  tries=$((tries + 1))
  [ "$tries" -le 200 ] || { echo "measure_idle_cpu: the main menu did not appear" >&2; exit 1; }
  sleep 0.05
done
pid=$(cat "$work/pid")

# Fields 14 and 15 of /proc/PID/stat (after the parenthesised name) are the
# user and system time in clock ticks.
cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
# Voluntary switches are the program's own waits ending: each is a wake-up.
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }

# Let the start-up's own work settle (the menu polls fast right after a
# change, then backs off), then measure.
sleep 1
ticks0=$(cpu_ticks)
switches0=$(switches)
sleep "$seconds"
ticks1=$(cpu_ticks)
switches1=$(switches)

hz=$(getconf CLK_TCK)
ticks=$((ticks1 - ticks0))
wakeups=$((switches1 - switches0))
awk -v t="$ticks" -v hz="$hz" -v s="$seconds" -v w="$wakeups" 'BEGIN {
  printf "idle at the main menu for %d s: CPU %d ticks (%.3f s, %.2f%% of one core), %d wake-ups (voluntary context switches, %.1f per second)\n",
         s, t, t / hz, 100 * t / hz / s, w, w / s
}'
