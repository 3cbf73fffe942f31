#!/usr/bin/env bash
# cost_compare.sh: which of two builds of the program costs less to run.
#
#   bench/cost_compare.sh PROGRAM_A PROGRAM_B [SECONDS] [RUNS] [FLOOR]
#
# On a shared or virtual machine two identical programs on two cores can
# differ by half, and one core by as much from one minute to the next, so
# two builds measured side by side, or one after the other on different
# cores, tell nothing about a difference of a few percent. This runs them in
# turn on the same core, A, B, A, B..., RUNS times each (default 5), in one
# private Xvfb, with the floor (FLOOR, default build/oglet_floor) running
# beside them throughout on a core of its own: each run's figure is the
# program's CPU time over the floor's in the same seconds, so that much of
# what the machine does meanwhile falls out of it. Runs still differ by a
# fifth on a busy machine: a difference of a few percent takes ten runs or
# more to show. Each run lets the program start,
# then measures SECONDS (default 20) with the pointer going round it (the
# moving phase of bench/cost.sh) and SECONDS more with the pointer still
# (rest). It prints a line a run and, at the end, the median of each phase
# for each build and B's medians over A's.
#
# OGLET_COST_CPUS=S,P,F pins the server (and the pointer's driver) to S, the
# program to P and the floor to F; unset, nothing is pinned (as bench/cost.sh).
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: cost_compare.sh PROGRAM_A PROGRAM_B [SECONDS] [RUNS] [FLOOR]" >&2; exit 2; }
programs=("$(realpath "$1")" "$(realpath "$2")")
seconds=${3:-20}
runs=${4:-5}
floor=$(realpath "${5:-build/oglet_floor}")
for p in "${programs[@]}" "$floor"; do
  [ -x "$p" ] || { echo "cost_compare.sh: no program at $p" >&2; exit 2; }
done
case "$seconds$runs" in
  *[!0-9]*) echo "cost_compare.sh: SECONDS and RUNS are whole numbers" >&2; exit 2 ;;
esac
[ "$seconds" -gt 0 ] && [ "$runs" -gt 0 ] || { echo "cost_compare.sh: SECONDS and RUNS above 0" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "cost_compare.sh: $tool is needed" >&2; exit 2; }
done

. "$(dirname "$0")/cpus.sh"
read_cost_cpus cost_compare.sh

# start_xvfb, and end_all for the cleanup.
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d /tmp/oglet-compare-XXXXXX)
xvfb_pid=""
floor_pid=""
program_pid=""
cleanup() {
  end_all $program_pid $floor_pid $xvfb_pid
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb cost_compare.sh
pin "$xvfb_pid" "${cpus[0]:-}"

# Started directly, so that its PID is the floor's own.
if [ "${#cpus[@]}" -eq 0 ]; then "$floor" 150 & else taskset -c "${cpus[2]}" "$floor" 150 & fi
floor_pid=$!

cpu_ns() { local ns _; read -r ns _ <"/proc/$1/schedstat"; echo "$ns"; }

# The circle of bench/cost.sh about the window's centre, 20 moves a second.
moves=()
while read -r x y; do
  moves+=(mousemove "$x" "$y" sleep 0.05)
done < <(awk -v n="$((seconds * 20))" 'BEGIN { for (i = 0; i < n; i++) {
  a = 2 * 3.14159265 * i / 40; printf "%d %d\n", 512 + 200 * cos(a), 384 + 200 * sin(a) } }')

results="$work/results"
: >"$results"
for run in $(seq "$runs"); do
  for which in 0 1; do
    dir="$work/run"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "${programs[$which]}" "$dir/oglet"
    printf '[OGLET]\nLAST_X=496\nLAST_Y=376\n' >"$dir/OGLET.INI"
    on "${cpus[0]:-}" xdotool mousemove 512 384
    if [ "${#cpus[@]}" -eq 0 ]; then
      (cd "$dir" && exec ./oglet) &
    else
      (cd "$dir" && exec taskset -c "${cpus[1]}" ./oglet) &
    fi
    program_pid=$!
    sleep 2
    kill -0 "$program_pid" 2>/dev/null || { echo "cost_compare.sh: ${programs[$which]} ended at start" >&2; exit 1; }
    p0=$(cpu_ns "$program_pid") f0=$(cpu_ns "$floor_pid")
    on "${cpus[0]:-}" xdotool "${moves[@]}"
    p1=$(cpu_ns "$program_pid") f1=$(cpu_ns "$floor_pid")
    sleep "$seconds"
    p2=$(cpu_ns "$program_pid") f2=$(cpu_ns "$floor_pid")
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    awk -v w="$which" -v n="$run" -v p0="$p0" -v p1="$p1" -v p2="$p2" \
        -v f0="$f0" -v f1="$f1" -v f2="$f2" -v out="$results" 'BEGIN {
      m = (f1 + 0 > f0 + 0) ? (p1 - p0) / (f1 - f0) : 0
      r = (f2 + 0 > f1 + 0) ? (p2 - p1) / (f2 - f1) : 0
      printf "%d %.4f %.4f\n", w, m, r >> out
      printf "run %d %s: moving %.2f | rest %.2f (of the floor)\n", n, (w ? "B" : "A"), m, r
    }'
  done
done

awk -v a="${programs[0]}" -v b="${programs[1]}" '
function median(list, n,   i, j, t) {
  for (i = 2; i <= n; i++) {
    t = list[i]
    for (j = i - 1; j >= 1 && list[j] > t; j--) list[j + 1] = list[j]
    list[j + 1] = t
  }
  return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
}
{ k = ++count[$1]; moving[$1, k] = $2; rest[$1, k] = $3 }
END {
  for (w = 0; w <= 1; w++) {
    for (k = 1; k <= count[w]; k++) { lm[k] = moving[w, k]; lr[k] = rest[w, k] }
    mm[w] = median(lm, count[w]); mr[w] = median(lr, count[w])
  }
  printf "A %s: moving %.2f rest %.2f\n", a, mm[0], mr[0]
  printf "B %s: moving %.2f rest %.2f\n", b, mm[1], mr[1]
  printf "B/A: moving %.3f rest %.3f\n", (mm[0] > 0 ? mm[1] / mm[0] : 0), (mr[0] > 0 ? mr[1] / mr[0] : 0)
}' "$results"
