#!/usr/bin/env bash
# cost.sh: what the running program costs, measured as a whole process.
#
#   bench/cost.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#
# Starts a private Xvfb (1024x768), runs BUILD_DIR/oglet (default build/) from
# a temporary directory whose settings file only places the window in the
# middle of the screen (so with the default 150 ms timer), lets it settle,
# then measures ROUNDS rounds (default 3) of two phases of SECONDS each
# (default 30):
#   moving: the pointer goes round a circle of radius 200 about the screen's
#           centre, 20 moves a second (one xdotool process drives them all);
#   rest:   the pointer stays where it is.
# For each phase it reads, from /proc/PID: CPU time (utime+stime of stat, in
# clock ticks, and the nanosecond total of schedstat), voluntary and
# involuntary context switches (status), and at the end VmRSS and VmHWM.
# Wake-ups are the voluntary switches: each sleep in poll() that ends is one.
#
# Beside it, in the same server and the same phases, runs BUILD_DIR/oglet_floor:
# a program that only waits in poll() for a tick of the same rate and asks
# the pointer once a tick over XCB, the least such a design can cost. Each
# round prints one line with both programs' CPU time and the ratio of the
# two in each phase:
#   round <n>: moving <face>/<floor> ms/s = <r> | rest <face>/<floor> ms/s = <r>
# and the end two summary lines, every figure the median over the rounds
# (the ratios are the medians of the rounds' own ratios):
#   cost: moving cpu=<ms>/s (ticks <ms>/s) wakeups=<n>/s invol=<n>/s | rest
#   ... | timer=<n>/s | rss=<KiB> hwm=<KiB> | <rounds>x(<s>s+<s>s)
#   floor: moving cpu=<ms>/s wakeups=<n>/s | rest cpu=<ms>/s wakeups=<n>/s |
#   ratio moving=<r> rest=<r>
#
# OGLET_COST_CPUS=A,B,C pins the server (and the pointer's driver) to CPU A
# and the program and the floor to B and C, swapping those two every round so
# that a difference between the two cores cancels out; unset, nothing is
# pinned. On a shared machine keep three cores free of other work for it.
# OGLET_PROGRAM=PATH measures another program in oglet's place (for instance
# build/tests/oglet_x11_harness, the back end alone).
# Goals: cpu under 0.6 ms/s moving and 0.15 ms/s at rest, and at most 1.15
# times the floor's in both phases; wake-ups no more than the ticks plus the
# X events that arrive; VmHWM under 5 MiB.
set -euo pipefail

build=${1:-build}
seconds=${2:-30}
rounds=${3:-3}
program=${OGLET_PROGRAM:-$(cd "$build" && pwd)/oglet}
floor=$(cd "$build" && pwd)/oglet_floor
[ -x "$program" ] || { echo "cost.sh: no program at $program (build it first)" >&2; exit 2; }
[ -x "$floor" ] || { echo "cost.sh: no floor at $floor (build it first)" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "cost.sh: $tool is needed" >&2; exit 2; }
done
case "$seconds$rounds" in
  *[!0-9]*) echo "cost.sh: SECONDS and ROUNDS are whole numbers" >&2; exit 2 ;;
esac
[ "$seconds" -gt 0 ] && [ "$rounds" -gt 0 ] || { echo "cost.sh: SECONDS and ROUNDS above 0" >&2; exit 2; }

. "$(dirname "$0")/cpus.sh"
read_cost_cpus cost.sh

# start_xvfb, and end_all for the cleanup.
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d /tmp/oglet-cost-XXXXXX)
xvfb_pid=""
oglet_pid=""
floor_pid=""
mover_pid=""
cleanup() {
  end_all $mover_pid $oglet_pid $floor_pid $xvfb_pid
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb cost.sh
pin "$xvfb_pid" "${cpus[0]:-}"

cp "$program" "$work/oglet"
# The window sits at the circle's centre, so the moving phase takes the eyes
# round all eight directions and repaints as they turn, as a user's pointer
# does.
printf '[OGLET]\nLAST_X=496\nLAST_Y=376\n' >"$work/OGLET.INI"
on "${cpus[0]:-}" xdotool mousemove 512 384
(cd "$work" && exec ./oglet) &
oglet_pid=$!
"$floor" 150 &
floor_pid=$!
sleep 2
kill -0 "$oglet_pid" 2>/dev/null || { echo "cost.sh: oglet ended at start" >&2; exit 1; }
kill -0 "$floor_pid" 2>/dev/null || { echo "cost.sh: the floor ended at start" >&2; exit 1; }

hz=$(getconf CLK_TCK)
# Prints for process $1: ticks(utime+stime) cpu_ns voluntary involuntary
sample() {
  local pid=$1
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

# One line of figures per round, for the summary: the program's per-second
# cpu ms, clock-tick ms, wake-ups and involuntary switches in each phase,
# then the floor's cpu ms and wake-ups in each phase.
figures="$work/figures"
: >"$figures"
for round in $(seq "$rounds"); do
  if [ "${#cpus[@]}" -gt 0 ]; then
    if [ $((round % 2)) -eq 1 ]; then
      pin "$oglet_pid" "${cpus[1]}"; pin "$floor_pid" "${cpus[2]}"
    else
      pin "$oglet_pid" "${cpus[2]}"; pin "$floor_pid" "${cpus[1]}"
    fi
    # Each settles on its core before the measurement starts.
    sleep 1
  fi
  read -r t0 c0 v0 i0 < <(sample "$oglet_pid")
  read -r _ f0 fv0 _ < <(sample "$floor_pid")
  w0=$(now_ns)
  on "${cpus[0]:-}" xdotool "${moves[@]}" &
  mover_pid=$!
  wait "$mover_pid"
  mover_pid=""
  read -r t1 c1 v1 i1 < <(sample "$oglet_pid")
  read -r _ f1 fv1 _ < <(sample "$floor_pid")
  w1=$(now_ns)
  sleep "$seconds"
  read -r t2 c2 v2 i2 < <(sample "$oglet_pid")
  read -r _ f2 fv2 _ < <(sample "$floor_pid")
  w2=$(now_ns)
  kill -0 "$oglet_pid" 2>/dev/null || { echo "cost.sh: oglet ended during round $round" >&2; exit 1; }
  awk -v t0="$t0" -v t1="$t1" -v t2="$t2" -v c0="$c0" -v c1="$c1" -v c2="$c2" \
      -v v0="$v0" -v v1="$v1" -v v2="$v2" -v i0="$i0" -v i1="$i1" -v i2="$i2" \
      -v w0="$w0" -v w1="$w1" -v w2="$w2" -v hz="$hz" -v n="$round" \
      -v f0="$f0" -v f1="$f1" -v f2="$f2" -v fv0="$fv0" -v fv1="$fv1" -v fv2="$fv2" \
      -v out="$figures" 'BEGIN {
    m = (w1 - w0) / 1e9; r = (w2 - w1) / 1e9
    cm = (c1 - c0) / 1e6 / m; cr = (c2 - c1) / 1e6 / r
    fm = (f1 - f0) / 1e6 / m; fr = (f2 - f1) / 1e6 / r
    printf "%.4f %.2f %.2f %.3f %.4f %.2f %.2f %.3f %.4f %.2f %.4f %.2f %.0f %.0f\n", \
      cm, (t1 - t0) * 1000 / hz / m, (v1 - v0) / m, (i1 - i0) / m, \
      cr, (t2 - t1) * 1000 / hz / r, (v2 - v1) / r, (i2 - i1) / r, \
      fm, (fv1 - fv0) / m, fr, (fv2 - fv1) / r, m, r >> out
    printf "round %d: moving %.3f/%.3f ms/s = %.2f | rest %.3f/%.3f ms/s = %.2f\n", \
      n, cm, fm, (fm > 0 ? cm / fm : 0), cr, fr, (fr > 0 ? cr / fr : 0)
  }'
done

rss=$(awk '/^VmRSS/ {print $2}' "/proc/$oglet_pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$oglet_pid/status")

# Medians of every column, and of the two ratios, over the rounds.
awk -v rss="$rss" -v hwm="$hwm" -v rounds="$rounds" '
function median(col,   i, j, k, t, v) {
  for (i = 1; i <= NR; i++) v[i] = cell[i, col]
  for (i = 2; i <= NR; i++) {
    t = v[i]
    for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]
    v[j + 1] = t
  }
  k = int((NR + 1) / 2)
  return NR % 2 ? v[k] : (v[k] + v[k + 1]) / 2
}
{
  for (c = 1; c <= NF; c++) cell[NR, c] = $c
  cell[NR, NF + 1] = $9 > 0 ? $1 / $9 : 0
  cell[NR, NF + 2] = $11 > 0 ? $5 / $11 : 0
}
END {
  printf "cost: moving cpu=%.3fms/s (ticks %.1fms/s) wakeups=%.1f/s invol=%.2f/s | ", \
    median(1), median(2), median(3), median(4)
  printf "rest cpu=%.3fms/s (ticks %.1fms/s) wakeups=%.1f/s invol=%.2f/s | ", \
    median(5), median(6), median(7), median(8)
  printf "timer=%.2f/s | rss=%dKiB hwm=%dKiB | %dx(%.0fs+%.0fs)\n", 1000 / 150, rss, hwm, \
    rounds, median(13), median(14)
  printf "floor: moving cpu=%.3fms/s wakeups=%.1f/s | rest cpu=%.3fms/s wakeups=%.1f/s | ", \
    median(9), median(10), median(11), median(12)
  printf "ratio moving=%.2f rest=%.2f\n", median(15), median(16)
}' "$figures"
