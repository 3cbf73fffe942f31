#!/usr/bin/env bash
# memory.sh: the programs' resident memory at each stage of a session, and
# the whole-process latencies, each printed against its goal.
#
#   bench/memory.sh [BUILD_DIR]
#
# For each setting, a private Xvfb (1024x768) alone ("bare") and with openbox,
# runs BUILD_DIR/oglet (default build/) from a temporary folder holding the
# help viewer and OGLET.HLP beside it, with the window at (400, 300), and
# reads VmRSS and VmHWM from /proc/PID/status:
#   before text    settled after start, nothing drawn but the face (the
#                  libraries mapped then are listed too);
#   after menu     once the menu has been opened (right press) and closed;
#   after dialogs  once Choose Eyes (Escape) and About (Enter) have been shown;
#   help viewer    the viewer that Help... started, settled on its index.
# The menu is driven by keys through xdotool, as a user would. The goal is
# met when the high-water mark (VmHWM, never below VmRSS) is within it.
# Then it runs the latency tools built beside the program (oglet_menu_latency,
# oglet_dialog_latency, oglet_help_startup), bare and with openbox, and
# prints their figures against their goals.
# Exits 1 when a figure misses its goal, 2 when something could not be run.
# MEMORY_ONLY=1 skips the latency tools.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
for file in oglet oglet-help OGLET.HLP; do
  [ -e "$build/$file" ] || { echo "memory.sh: no $file in $build (build it first)" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "memory.sh: $tool is needed" >&2; exit 2; }
done
have_openbox=0
command -v openbox >/dev/null && have_openbox=1

# start_xvfb, and end_all for the cleanup.
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d /tmp/oglet-memory-XXXXXX)
xvfb_pid=""
wm_pid=""
oglet_pid=""
viewer_pid=""
stop_session() {
  end_all $viewer_pid $oglet_pid $wm_pid $xvfb_pid
  viewer_pid="" oglet_pid="" wm_pid="" xvfb_pid=""
}
cleanup() {
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT

missed=0
# report NAME VALUE_KIB GOAL_KIB [DETAIL]
report() {
  local verdict=ok
  if [ "$2" -lt 0 ] || [ "$2" -gt "$3" ]; then verdict=MISSED; missed=1; fi
  printf '  %-26s %7s KiB  goal %6d KiB  %-6s %s\n' "$1" "$2" "$3" "$verdict" "${4:-}"
}
# report_ms NAME VALUE_MS GOAL_MS
report_ms() {
  local verdict=ok
  if [ -z "$2" ] || awk -v v="$2" -v g="$3" 'BEGIN { exit !(v < 0 || v > g) }'; then
    verdict=MISSED
    missed=1
  fi
  printf '  %-26s %7s ms   goal %6s ms   %s\n' "$1" "${2:-?}" "$3" "$verdict"
}

. "$(dirname "$0")/session.sh"

# Prints "rss hwm" of a process, in KiB.
usage_of() {
  awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { print r + 0, h + 0 }' "/proc/$1/status"
}



session() {
  local setting=$1 program_dir="$work/$1"
  mkdir -p "$program_dir" "$work/home-$1"
  cp "$build/oglet" "$build/oglet-help" "$build/OGLET.HLP" "$program_dir/"
  printf '[OGLET]\nLAST_X=400\nLAST_Y=300\nNUMEYES=2\nEYESNAME0=Classic\nEYESNAME1=Owl\n' \
    >"$program_dir/OGLET.INI"
  start_xvfb memory.sh
  if [ "$setting" = openbox ]; then
    HOME="$work/home-$1" openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    sleep 0.8
  fi
  xdotool mousemove 600 600
  (cd "$program_dir" && exec ./oglet) &
  oglet_pid=$!
  sleep 1.5
  kill -0 "$oglet_pid" 2>/dev/null || { echo "memory.sh: oglet ended at start" >&2; exit 2; }
  echo "$setting:"
  local rss hwm
  read -r rss hwm < <(usage_of "$oglet_pid")
  report "oglet before text" "$hwm" 5120 "(rss $rss)"
  # What is mapped at that point, so a library that comes back shows.
  printf '  %-26s %s\n' "libraries before text" "$(awk '$6 ~ /\.so/ { n = $6; sub(/.*\//, "", n);
    if (!(n in seen)) { seen[n] = 1; printf "%s ", n } }' "/proc/$oglet_pid/maps")"

  xdotool mousemove 410 308 click 3
  sleep 0.4
  xdotool key Escape
  sleep 0.4
  read -r rss hwm < <(usage_of "$oglet_pid")
  report "oglet after first menu" "$hwm" 9216 "(rss $rss)"

  choose 2
  wait_window "Choose Eyes" >/dev/null || { echo "memory.sh: no Choose Eyes dialog" >&2; exit 2; }
  sleep 0.3
  xdotool key Escape
  sleep 0.3
  choose 3
  wait_window "About Oglet" >/dev/null || { echo "memory.sh: no About box" >&2; exit 2; }
  sleep 0.3
  xdotool key Return
  sleep 0.4
  read -r rss hwm < <(usage_of "$oglet_pid")
  report "oglet after both dialogs" "$hwm" 10240 "(rss $rss)"

  choose 4
  local viewer
  viewer=$(wait_window "Oglet Help") || { echo "memory.sh: no help viewer" >&2; exit 2; }
  viewer_pid=$(xdotool getwindowpid "$viewer")
  sleep 1
  read -r rss hwm < <(usage_of "$viewer_pid")
  report "help viewer" "$hwm" 12288 "(rss $rss)"
  stop_session
}

echo "memory (VmHWM against the goal):"
session bare
[ "$have_openbox" = 1 ] && session openbox

# The latency tools print one line each; the figures are picked out of them.
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
if [ "${MEMORY_ONLY:-0}" != 1 ]; then
  settings=(bare)
  [ "$have_openbox" = 1 ] && settings+=(openbox)
  for setting in "${settings[@]}"; do
    option=()
    [ "$setting" = openbox ] && option=(openbox)
    echo "latency, $setting:"
    if [ -x "$build/oglet_menu_latency" ]; then
      line=$("$build/oglet_menu_latency" "$build/oglet" 20 "${option[@]}" 2>/dev/null) || true
      report_ms "menu, first opening" "$(field first "$line")" 40
      report_ms "menu, later (median)" "$(field later_median "$line")" 15
    fi
    if [ -x "$build/oglet_dialog_latency" ]; then
      line=$("$build/oglet_dialog_latency" "$build/oglet" 10 "${option[@]}" 2>/dev/null) || true
      report_ms "Choose Eyes, first" "$(field first "$line")" 50
      report_ms "Choose Eyes, later (max)" "$(field later_max "$line")" 50
    fi
  done
  if [ -x "$build/oglet_help_startup" ]; then
    while read -r line; do
      setting=$(sed -n 's/^help \([a-z]*\):.*/\1/p' <<<"$line")
      [ -n "$setting" ] || continue
      echo "latency, $setting:"
      report_ms "WinHelp to viewer (median)" "$(sed -n 's/.*median=\([0-9.]*\).*/\1/p' <<<"$line")" 150
      report_ms "WinHelp to viewer (max)" "$(sed -n 's/.*max=\([0-9.]*\).*/\1/p' <<<"$line")" 150
    done < <("$build/oglet_help_startup" 10 2>/dev/null || true)
  fi
fi
exit "$missed"
