# cpus.sh: sourced by the cost measurements. read_cost_cpus NAME reads
# OGLET_COST_CPUS (three CPUs, comma-separated: the server's, then two for
# the programs measured) into the array cpus, empty when it is unset, and
# exits 2 naming NAME when it does not name three.
read_cost_cpus() {
  cpus=()
  [ -n "${OGLET_COST_CPUS:-}" ] || return 0
  IFS=, read -r -a cpus <<<"$OGLET_COST_CPUS"
  [ "${#cpus[@]}" -eq 3 ] || { echo "$1: OGLET_COST_CPUS names three CPUs" >&2; exit 2; }
  command -v taskset >/dev/null || { echo "$1: taskset is needed to pin" >&2; exit 2; }
}
# pin PID CPU: moves every thread of the process to that CPU, when pinning.
pin() { [ "${#cpus[@]}" -eq 0 ] || taskset -a -p -c "$2" "$1" >/dev/null; }
# on CPU COMMAND...: runs the command pinned, when pinning.
on() {
  local cpu=$1
  shift
  if [ "${#cpus[@]}" -eq 0 ]; then "$@"; else taskset -c "$cpu" "$@"; fi
}
