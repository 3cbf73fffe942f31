#!/usr/bin/env bash
# cost.sh: what the running program costs, measured as a whole process.
#
#   bench/cost.sh [BUILD_DIR] [SECONDS]
#
# Starts a private Xvfb (1024x768), runs BUILD_DIR/oglet (default build/) from
# a temporary directory whose settings file only places the window in the
# middle of the screen (so with the default 150 ms timer), lets it settle,
# then measures two phases of SECONDS each (default 30):
#   moving: the pointer goes round a circle of radius 200 about the screen's
#           centre, 20 moves a second (one xdotool process drives them all);
#   rest:   the pointer stays where it is.
# For each phase it reads, from /proc/PID: CPU time (utime+stime of stat, in
# clock ticks, and the nanosecond total of schedstat), voluntary and
# involuntary context switches (status), and at the end VmRSS and VmHWM.
# Wake-ups are the voluntary switches: each sleep in poll() that ends is one.
# Prints one summary line:
#   cost: moving cpu=<ms>/s wakeups=<n>/s invol=<n>/s | rest cpu=<ms>/s
#   wakeups=<n>/s invol=<n>/s | ticks=<n>/s | rss=<KiB> hwm=<KiB>
# Beside it, in the same server and the same phases, runs BUILD_DIR/oglet_floor:
# a program that only waits in poll() for a tick of the same rate and asks
# the pointer once a tick over XCB, the least such a design can cost; a
# second line gives the floor's figures and the face's CPU time as a ratio
# of the floor's in each phase:
#   floor: moving cpu=<ms>/s wakeups=<n>/s | rest cpu=<ms>/s wakeups=<n>/s |
#   ratio moving=<r> rest=<r>
# OGLET_PROGRAM=PATH measures another program in oglet's place (for instance
# build/tests/oglet_x11_harness, the back end alone).
# Goals: cpu under 0.6 ms/s moving and 0.15 ms/s at rest, and at most 1.15
# times the floor's in both phases; wake-ups no more than the ticks plus the
# X events that arrive; VmHWM under 5 MiB.
set -euo pipefail

build=${1:-build}
seconds=${2:-30}
program=${OGLET_PROGRAM:-$(cd "$build" && pwd)/oglet}
floor=$(cd "$build" && pwd)/oglet_floor
[ -x "$program" ] || { echo "cost.sh: no program at $program (build it first)" >&2; exit 2; }
[ -x "$floor" ] || { echo "cost.sh: no floor at $floor (build it first)" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "cost.sh: $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d /tmp/oglet-cost-XXXXXX)
xvfb_pid=""
oglet_pid=""
floor_pid=""
mover_pid=""
cleanup() {
  for pid in $mover_pid $oglet_pid $floor_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/xvfb.sh"
start_xvfb cost.sh

cp "$program" "$work/oglet"
# The window sits at the circle's centre, so the moving phase takes the eyes
# round all eight directions and repaints as they turn, as a user's pointer
# does.
printf '[OGLET]\nLAST_X=496\nLAST_Y=376\n' >"$work/OGLET.INI"
xdotool mousemove 512 384
(cd "$work" && exec ./oglet) &
oglet_pid=$!
"$floor" 150 &
floor_pid=$!
sleep 2
kill -0 "$oglet_pid" 2>/dev/null || { echo "cost.sh: oglet ended at start" >&2; exit 1; }
kill -0 "$floor_pid" 2>/dev/null || { echo "cost.sh: the floor ended at start" >&2; exit 1; }

hz=$(getconf CLK_TCK)
# Prints for process $1 (the program unless given): ticks(utime+stime) cpu_ns
# voluntary involuntary
sample() {
  local pid=${1:-$oglet_pid}
  local stat rest
  stat=$(cat "/proc/$pid/stat")
  rest=${stat##*) }
  read -r -a fields <<<"$rest"
  local ticks=$((fields[11] + fields[12]))
  local ns
  read -r ns _ <"/proc/$pid/schedstat"
  local vol invol
  vol=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status")
  invol=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "/proc/$pid/status")
  echo "$ticks $ns $vol $invol"
}

now_ns() { date +%s%N; }

# The circle as one xdotool command line: SECONDS * 20 moves, 50 ms apart.
moves=()
steps=$((seconds * 20))
while read -r x y; do
  moves+=(mousemove "$x" "$y" sleep 0.05)
done < <(awk -v n="$steps" 'BEGIN { for (i = 0; i < n; i++) {
  a = 2 * 3.14159265 * i / 40; printf "%d %d\n", 512 + 200 * cos(a), 384 + 200 * sin(a) } }')

read -r t0 c0 v0 i0 < <(sample)
read -r _ f0 fv0 _ < <(sample "$floor_pid")
w0=$(now_ns)
xdotool "${moves[@]}" &
mover_pid=$!
wait "$mover_pid"
mover_pid=""
read -r t1 c1 v1 i1 < <(sample)
read -r _ f1 fv1 _ < <(sample "$floor_pid")
w1=$(now_ns)
sleep "$seconds"
read -r t2 c2 v2 i2 < <(sample)
read -r _ f2 fv2 _ < <(sample "$floor_pid")
w2=$(now_ns)

rss=$(awk '/^VmRSS/ {print $2}' "/proc/$oglet_pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$oglet_pid/status")

awk -v t0="$t0" -v t1="$t1" -v t2="$t2" -v c0="$c0" -v c1="$c1" -v c2="$c2" \
    -v v0="$v0" -v v1="$v1" -v v2="$v2" -v i0="$i0" -v i1="$i1" -v i2="$i2" \
    -v w0="$w0" -v w1="$w1" -v w2="$w2" -v hz="$hz" -v rss="$rss" -v hwm="$hwm" \
    -v f0="$f0" -v f1="$f1" -v f2="$f2" -v fv0="$fv0" -v fv1="$fv1" -v fv2="$fv2" 'BEGIN {
  m = (w1 - w0) / 1e9; r = (w2 - w1) / 1e9
  printf "cost: moving cpu=%.3fms/s (ticks %.1fms/s) wakeups=%.1f/s invol=%.2f/s | ", \
    (c1 - c0) / 1e6 / m, (t1 - t0) * 1000 / hz / m, (v1 - v0) / m, (i1 - i0) / m
  printf "rest cpu=%.3fms/s (ticks %.1fms/s) wakeups=%.1f/s invol=%.2f/s | ", \
    (c2 - c1) / 1e6 / r, (t2 - t1) * 1000 / hz / r, (v2 - v1) / r, (i2 - i1) / r
  printf "timer=%.2f/s | rss=%dKiB hwm=%dKiB | %.0fs+%.0fs\n", 1000 / 150, rss, hwm, m, r
  fm = (f1 - f0) / 1e6 / m; fr = (f2 - f1) / 1e6 / r
  printf "floor: moving cpu=%.3fms/s wakeups=%.1f/s | rest cpu=%.3fms/s wakeups=%.1f/s | ", \
    fm, (fv1 - fv0) / m, fr, (fv2 - fv1) / r
  rm = fm > 0 ? (c1 - c0) / 1e6 / m / fm : 0; rr = fr > 0 ? (c2 - c1) / 1e6 / r / fr : 0
  printf "ratio moving=%.2f rest=%.2f\n", rm, rr
}'
