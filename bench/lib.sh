# Shell helpers of the benchmark scripts: idle processes of their own, what
# /proc says of a process, and where a window is. Sourced; needs $bin (the
# benchmark build's bench/ directory) for the idle processes.

# What the script started and has not ended yet.
started=()
idle_pid=
end_started() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  started=()
  if [ -n "$idle_pid" ]; then
    # Closing its input makes idle_children end each of its children by pid.
    exec {IDLE[1]}>&- || true
    wait "$idle_pid" 2>/dev/null || true
    idle_pid=
  fi
}

# idle_children COUNT: COUNT idle child processes until end_started.
idle_children() {
  coproc IDLE { exec "$bin/idle_children" "$1"; }
  idle_pid=$IDLE_PID
  local word running
  read -r word running <&"${IDLE[0]}"
  [ "$word" = ready ] && [ "$running" = "$1" ] || { echo "could not start $1 idle processes" >&2; exit 1; }
}

# A process or descriptor that goes while find walks is no error here.
processes() { { find /proc -maxdepth 1 -name '[0-9]*' 2>/dev/null || true; } | wc -l; }
vmrss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
descriptors() { { find "/proc/$1/fd" -mindepth 1 2>/dev/null || true; } | wc -l; }
# Process CPU time in ms from utime + stime (clock ticks), and from the
# schedulers' run-time accounts of every thread (ns), and the voluntary
# context switches (wake-ups) of the main thread.
cpu_jiffies() { awk '{ s = substr($0, index($0, ")") + 2); split(s, f, " "); print f[12] + f[13] }' "/proc/$1/stat"; }
cpu_sched_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
wakeups() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/task/$1/status"; }
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $2" | head -n 1; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

# window_middle TITLE: waits until the window titled TITLE is shown, then
# prints a point of its table (half across, two thirds down) in screen
# pixels. Called once the window has settled, so the window manager has
# placed it.
window_middle() {
  local info _
  for _ in $(seq 300); do
    if info=$(xwininfo -name "$1" 2>/dev/null) && grep -q IsViewable <<<"$info"; then
      awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
           /Width:/ { w = $2 } /Height:/ { h = $2 }
           END { print int(x + w / 2), int(y + h * 2 / 3) }' <<<"$info"
      return
    fi
    sleep 0.1
  done
  echo "the window \"$1\" did not show" >&2
  exit 1
}
