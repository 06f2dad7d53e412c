# Times the phases of a long command and prints them as a table.
# Sourced by scripts/tervane and scripts/win32-tests; both write to the one
# record named by TERVANE_PHASES, so the table of `scripts/tervane test`
# also shows the phases of the scripts it runs.

# own_phase_table: unless a caller keeps the table already, this script
# keeps it and prints it when it exits, whatever way.
own_phase_table() {
  [ -z "${TERVANE_PHASES:-}" ] || return 0
  TERVANE_PHASES=$(mktemp)
  export TERVANE_PHASES
  phase_table_started=$EPOCHREALTIME
  trap 'print_phases "$phase_table_started"; rm -f "$TERVANE_PHASES"' EXIT
}

# phase NAME COMMAND...: runs COMMAND and records its wall time under NAME,
# with its outcome. Returns what COMMAND returned.
phase() {
  local name=$1 started=$EPOCHREALTIME status errexit=+e
  shift
  # In a subshell: there errexit holds for COMMAND's own steps, which it
  # would not in a test of its status.
  [[ $- == *e* ]] && errexit=-e
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set "$errexit"
  if [ -n "${TERVANE_PHASES:-}" ]; then
    printf '%s\t%s\t%s\n' "$name" "$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')" \
      "$([ "$status" -eq 0 ] && echo ok || echo "FAILED ($status)")" >>"$TERVANE_PHASES"
  fi
  return "$status"
}

# print_phases STARTED: the table of the phases recorded so far, and the
# wall time since STARTED (an $EPOCHREALTIME). Phases that ran side by side
# add up to more than that.
print_phases() {
  [ -s "${TERVANE_PHASES:-}" ] || return 0
  awk -F '\t' -v whole="$(awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')" '
    function clock(s) { return sprintf("%d:%02d", s / 60, s % 60) }
    BEGIN { printf "\n%-36s %7s  %s\n", "phase", "wall", "outcome" }
    { printf "%-36s %7s  %s\n", $1, clock($2), $3 }
    END { printf "%-36s %7s\n", "the whole command", clock(whole) }
  ' "$TERVANE_PHASES"
}
