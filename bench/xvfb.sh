# xvfb.sh: sourced by the whole-process measurements. start_xvfb NAME starts
# a private 1024x768 Xvfb on a free display, which it reports on the
# descriptor it is given, sets xvfb_pid and DISPLAY, and exits 2 naming NAME
# when no server would start. $work must name the caller's scratch folder.
# end_all, below, ends the processes a measurement started.
start_xvfb() {
  : >"$work/display"
  exec 5> >(cat >"$work/display")
  for n in $(seq 150 399); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset -displayfd 5 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    [ -s "$work/display" ] && break
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  exec 5>&-
  [ -n "$xvfb_pid" ] || { echo "$1: could not start Xvfb" >&2; exit 2; }
  export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
}

# end_all PID...: ends each process named and waits for it; a process that
# has gone already, or an empty name, is passed over.
end_all() {
  local pid
  for pid in "$@"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
