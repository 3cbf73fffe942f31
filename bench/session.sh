# session.sh: sourced by the whole-process measurements that drive the
# program's windows with xdotool on the server xvfb.sh started.

# Waits up to 5 s for a viewable window with exactly this title; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || return 1
  echo "$id"
}

# Opens the menu on the face (at 400,300) and chooses the entry DOWNS rows down.
choose() {
  xdotool mousemove 410 308 click 3
  sleep 0.3
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}
