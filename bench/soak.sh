#!/usr/bin/env bash
# soak.sh: the program used for a long while, as a busy user would, and what
# it holds measured along the way; fails if anything grows.
#
#   bench/soak.sh [BUILD_DIR]          (SOAK_SECONDS=600, SAMPLE_SECONDS=30)
#
# On a private Xvfb (1024x768) with openbox, runs BUILD_DIR/oglet (default
# build/) from a temporary folder holding the help viewer, OGLET.HLP and the
# owl's module beside it, and repeats rounds of: pointer moves the eyes
# follow, the menu opened and closed, Choose Eyes with the other eye set
# picked and Ok, About and OK, a drag away and back, and Help... with the
# viewer closed again. Every SAMPLE_SECONDS, between rounds, it reads:
#   rss, peak     VmRSS and VmHWM of the program, KiB
#   anon          RssAnon: its own memory (heap, stack, pixel buffers), KiB,
#                 without the pages of the program's file, its libraries and
#                 fonts, which the kernel may drop and read in again
#   fds           its open file descriptors
#   xres          X resources its connection holds (xrestop: windows, GCs,
#                 pixmaps, pictures, cursors, fonts and the rest, summed)
#   xbytes        the bytes the server keeps for them (xrestop)
#   helpers       help viewers running and children of the program
# It prints every sample, then for each figure the first and last sample and
# the slope (least squares, per 10 minutes) from the second sample on (the
# first is taken before every path has run once). A figure grows when its
# last three samples all stand above the second sample by more than its
# allowance (rss and anon 256 KiB; peak 1024 KiB; xbytes 4096; the counts
# 0); then the script exits 1. Exits 2 when something could not be run.
#
# What a leak grows is anon. The peak is the kernel's high-water mark of
# the whole resident set, which it takes when it lowers the set (a buffer
# given back, file pages dropped under the machine's memory pressure): on a
# shared machine it rises in steps as a passing need (a dialog's pixels)
# meets a fuller set of file pages, long after the program's own peak was
# reached. Measured over 600 s with the heap's figures (malloc_stats) every
# 30 s: the arena the same size from the sixth round on, the bytes in use
# back to the same figure between rounds, the largest mapped total the same,
# while the peak rose by 312 KiB in one run and stayed flat in another.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
for file in oglet oglet-help OGLET.HLP OWLEYES.DLL; do
  [ -e "$build/$file" ] || { echo "soak.sh: no $file in $build (build it first)" >&2; exit 2; }
done
for tool in Xvfb xdotool xrestop openbox; do
  command -v "$tool" >/dev/null || { echo "soak.sh: $tool is needed" >&2; exit 2; }
done
duration=${SOAK_SECONDS:-600}
every=${SAMPLE_SECONDS:-30}

# start_xvfb, and end_all for the cleanup.
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d /tmp/oglet-soak-XXXXXX)
xvfb_pid=""
wm_pid=""
oglet_pid=""
cleanup() {
  end_all $oglet_pid $wm_pid $xvfb_pid
  # A help viewer the program started is its own process: ended by its pid,
  # found on this display only.
  for pid in $(pgrep -x oglet-help || true); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qx "DISPLAY=$DISPLAY" &&
      kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/session.sh"


# Waits up to 5 s for no viewable window with this title to be left.
wait_gone() {
  for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  return 1
}


# Chooses the entry DOWNS rows down until a window titled TITLE shows, at
# most three times (on a busy machine the menu may come after the keys
# meant for it); prints the window's id.
choose_for() {
  local id
  for _ in 1 2 3; do
    choose "$2"
    id=$(wait_window "$1") && { echo "$id"; return 0; }
    xdotool key Escape
    sleep 0.5
  done
  # What is on the screen instead, and what the program said, for the
  # report.
  kill -0 "$oglet_pid" 2>/dev/null || echo "soak.sh: the program has ended" >&2
  [ -s "$work/oglet.err" ] && sed 's/^/soak.sh: oglet: /' "$work/oglet.err" >&2
  echo "soak.sh: no \"$1\"; windows shown:" \
    "$(for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      printf '"%s" ' "$(xdotool getwindowname "$w" 2>/dev/null)"; done)" >&2
  return 1
}

program_dir="$work/program"
mkdir -p "$program_dir" "$work/home"
cp "$build/oglet" "$build/oglet-help" "$build/OGLET.HLP" "$build/OWLEYES.DLL" "$program_dir/"
printf '[OGLET]\nLAST_X=400\nLAST_Y=300\nNUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n\n[Owl]\nLIBRARY=OWLEYES.DLL\nRESOURCE=300\nFLAGS=5\nMOREFLAGS=8\n' \
  >"$program_dir/OGLET.INI"
start_xvfb soak.sh
HOME="$work/home" openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 0.8
xdotool mousemove 600 600
(cd "$program_dir" && exec ./oglet 2>"$work/oglet.err") &
oglet_pid=$!
sleep 1.5
kill -0 "$oglet_pid" 2>/dev/null || { echo "soak.sh: oglet ended at start" >&2; exit 2; }

round=0
one_round() {
  round=$((round + 1))
  # The eyes follow the pointer round the face.
  for at in "100 100" "900 100" "900 700" "100 700" "500 200"; do
    # shellcheck disable=SC2086
    xdotool mousemove $at
    sleep 0.06
  done
  # The menu, opened and closed.
  xdotool mousemove 410 308 click 3
  sleep 0.3
  xdotool key Escape
  sleep 0.2
  # Choose Eyes: the other set (the list's first or second entry), and Ok.
  local dialog
  dialog=$(choose_for "Choose Eyes" 2) || { echo "soak.sh: no Choose Eyes dialog" >&2; exit 2; }
  sleep 0.2
  xdotool mousemove --window "$dialog" 40 $((round % 2 ? 36 : 20)) click 1
  sleep 0.1
  xdotool key Return
  wait_gone "Choose Eyes" || { echo "soak.sh: Choose Eyes stayed" >&2; exit 2; }
  sleep 0.2
  # About, and OK.
  choose_for "About Oglet" 3 >/dev/null || { echo "soak.sh: no About box" >&2; exit 2; }
  sleep 0.2
  xdotool key Return
  wait_gone "About Oglet" || { echo "soak.sh: the About box stayed" >&2; exit 2; }
  # A drag away and back.
  xdotool mousemove 410 308 mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove $((410 + 50 * step)) $((308 + 25 * step))
    sleep 0.04
  done
  xdotool mouseup 1
  sleep 0.2
  xdotool mousedown 1
  for step in 3 2 1 0; do
    xdotool mousemove $((410 + 50 * step)) $((308 + 25 * step))
    sleep 0.04
  done
  xdotool mouseup 1
  sleep 0.2
  # Help..., and the viewer closed with Escape.
  local viewer
  viewer=$(choose_for "Oglet Help" 4) || { echo "soak.sh: no help viewer" >&2; exit 2; }
  sleep 0.4
  xdotool windowactivate --sync "$viewer" 2>/dev/null || true
  xdotool key Escape
  wait_gone "Oglet Help" || { echo "soak.sh: the help viewer stayed" >&2; exit 2; }
  sleep 0.2
}

# One sample: seconds rss anon peak fds xres xbytes helpers
sample() {
  local rss anon peak fds xres xbytes helpers now
  read -r rss anon peak < <(awk '/^VmRSS/ { r = $2 } /^RssAnon/ { a = $2 } /^VmHWM/ { h = $2 }
    END { print r + 0, a + 0, h + 0 }' "/proc/$oglet_pid/status")
  fds=$(find "/proc/$oglet_pid/fd" -mindepth 1 -maxdepth 1 | wc -l)
  read -r xres xbytes < <(xrestop -b -m 1 2>/dev/null | awk -v pid="$oglet_pid" '
    /^[0-9]+ - / { mine = ($0 ~ "PID: *" pid " *\\)") }
    mine && /^\t(windows|GCs|fonts|pixmaps|pictures|glyphsets|colormaps|passive grabs|cursors|unknowns)/ {
      n += $NF }
    mine && /total bytes/ { b = $NF; sub(/~/, "", b); bytes += b }
    END { print n + 0, bytes + 0 }')
  helpers=0
  for pid in $(pgrep -x oglet-help || true); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qx "DISPLAY=$DISPLAY" &&
      helpers=$((helpers + 1))
  done
  helpers=$((helpers + $({ pgrep -P "$oglet_pid" || true; } | wc -l)))
  now=$(($(date +%s) - start))
  echo "$now $rss $anon $peak $fds $xres $xbytes $helpers" >>"$work/samples"
  printf '  %5d s  round %4d  rss %6d  anon %6d  peak %6d  fds %3d  xres %4d  xbytes %7d  helpers %d\n' \
    "$now" "$round" "$rss" "$anon" "$peak" "$fds" "$xres" "$xbytes" "$helpers"
}

echo "soak: ${duration} s under openbox, a sample every ${every} s"
start=$(date +%s)
next=0
: >"$work/samples"
while :; do
  elapsed=$(($(date +%s) - start))
  if [ "$elapsed" -ge "$next" ]; then
    sample
    next=$((next + every))
  fi
  [ "$elapsed" -ge "$duration" ] && break
  one_round
  kill -0 "$oglet_pid" 2>/dev/null || { echo "soak.sh: oglet ended during round $round" >&2; exit 1; }
done
[ "$(wc -l <"$work/samples")" -ge 5 ] || { echo "soak.sh: too few samples" >&2; exit 2; }

echo "rounds: $round, the last eye set chosen: $(sed -n 's/^LASTEYES=//p' "$program_dir/OGLET.INI")"
# For each figure: first and last sample, slope from the second sample on,
# and the verdict.
awk '
  { for (i = 1; i <= 8; ++i) v[NR, i] = $i; n = NR }
  END {
    split("rss anon peak fds xres xbytes helpers", name, " ")
    split("256 256 1024 0 0 4096 0", allow, " ")
    grew = 0
    for (k = 1; k <= 7; ++k) {
      c = k + 1
      sx = sy = sxx = sxy = 0; m = 0
      for (r = 2; r <= n; ++r) {
        x = v[r, 1]; y = v[r, c]
        sx += x; sy += y; sxx += x * x; sxy += x * y; ++m
      }
      d = m * sxx - sx * sx
      slope = d > 0 ? (m * sxy - sx * sy) / d * 600 : 0
      base = v[2, c]
      up = 1
      for (r = n - 2; r <= n; ++r) if (v[r, c] <= base + allow[k]) up = 0
      verdict = up ? "GROWS" : "flat"
      if (up) grew = 1
      printf "  %-8s first %8d  last %8d  slope %+10.1f per 10 min  %s\n", name[k], v[1, c], v[n, c], slope, verdict
    }
    exit grew
  }' "$work/samples"
