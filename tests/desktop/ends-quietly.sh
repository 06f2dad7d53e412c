#!/bin/sh
# Runs tervane where no window can be shown, or ends it from outside, and
# checks that it ends with exit code 0 and at most one short line on stderr.
#   ends-quietly.sh ROAD TERVANE
# ROAD: unreachable, refused, display-goes-away, wayland-goes-away, signals,
# window-destroyed (on the X display set, under a window manager: run it
# through scripts/on-x11-desktop).
# Exits 77 (skipped) when the road needs a program that is not installed.
set -u
road=$1
tervane=$2
work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# expect_one_line NAME CODE: the run's stderr is in $work/err, stdout in $work/out.
expect_one_line() {
  [ "$2" = 0 ] || fail "$1: exit code $2, expected 0"
  [ -s "$work/out" ] && fail "$1: wrote to stdout"
  lines=$(wc -l <"$work/err")
  [ "$lines" = 1 ] || fail "$1: $lines lines on stderr, expected one"
  echo "$1: $(cat "$work/err")"
}

# expect_at_most_one_line NAME CODE: as expect_one_line, but no line is as good.
expect_at_most_one_line() {
  [ "$2" = 0 ] || fail "$1: exit code $2, expected 0"
  [ -s "$work/out" ] && fail "$1: wrote to stdout"
  lines=$(wc -l <"$work/err")
  [ "$lines" -le 1 ] || fail "$1: $lines lines on stderr, expected one at most: $(cat "$work/err")"
  echo "$1: exit code $2; stderr: $(cat "$work/err")"
}

# A display number with no server and no socket.
free_display() {
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo ":$n"
}

# Waits up to 20 s until the program at PID catches SIGHUP, SIGINT and
# SIGTERM: then it has connected to its display and runs its event loop.
wait_until_running() {
  for _ in $(seq 200); do
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
    low=${caught#"${caught%????}"}
    [ -n "$low" ] && [ $((0x$low & 0x4003)) = $((0x4003)) ] && return 0
    sleep 0.1
  done
  fail "the program did not start running"
}

# Starts a private Xvfb with the given extra arguments; its display in $display.
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    sleep 0.1
  done
  display=":$(cat "$work/display")"
}

case $road in
unreachable)
  env -i "PATH=$PATH" "DISPLAY=$(free_display)" "$tervane" >"$work/out" 2>"$work/err"
  expect_one_line "X display with no server" $?
  env -i "PATH=$PATH" "XDG_RUNTIME_DIR=$work" WAYLAND_DISPLAY=no-such-wayland "$tervane" >"$work/out" 2>"$work/err"
  expect_one_line "Wayland display with no compositor" $?
  env -i "PATH=$PATH" QT_QPA_PLATFORM=no-such-platform "$tervane" >"$work/out" 2>"$work/err"
  expect_one_line "platform that does not exist" $?
  ;;
refused)
  command -v xauth >/dev/null || { echo "xauth is not installed"; exit 77; }
  # The server wants a cookie that the client does not have.
  xauth -q -f "$work/server.auth" add :0 . 0123456789abcdef0123456789abcdef 2>/dev/null
  start_xvfb -auth "$work/server.auth"
  env -i "PATH=$PATH" "DISPLAY=$display" "XAUTHORITY=$work/none" "$tervane" >"$work/out" 2>"$work/err"
  expect_one_line "X server that refuses the client" $?
  ;;
display-goes-away)
  start_xvfb
  env -i "PATH=$PATH" "DISPLAY=$display" "XDG_RUNTIME_DIR=$work" "$tervane" >"$work/out" 2>"$work/err" &
  program=$!
  # The window is up: the program runs on the display when the server ends.
  for _ in $(seq 100); do
    xwininfo -display "$display" -name Tervane >/dev/null 2>&1 && break
    sleep 0.1
  done
  xwininfo -display "$display" -name Tervane >/dev/null 2>&1 || fail "the window never showed"
  kill "$server"
  wait "$server" 2>/dev/null
  server=
  wait "$program"
  code=$?
  [ "$code" = 0 ] || fail "X server ended: exit code $code, expected 0"
  echo "X server ended: exit code $code; stderr: $(cat "$work/err")"
  ;;
wayland-goes-away)
  command -v weston >/dev/null || { echo "weston is not installed"; exit 77; }
  chmod 700 "$work"
  XDG_RUNTIME_DIR=$work weston --backend=headless-backend.so --socket=tervane-test --idle-time=0 \
    >"$work/weston.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    [ -S "$work/tervane-test" ] && break
    sleep 0.1
  done
  env -i "PATH=$PATH" "XDG_RUNTIME_DIR=$work" WAYLAND_DISPLAY=tervane-test "$tervane" >"$work/out" 2>"$work/err" &
  program=$!
  wait_until_running "$program"
  kill "$server"
  wait "$server" 2>/dev/null
  server=
  wait "$program"
  code=$?
  [ "$code" = 0 ] || fail "compositor ended: exit code $code, expected 0"
  echo "compositor ended: exit code $code; stderr: $(cat "$work/err")"
  ;;
signals)
  for signal in TERM INT HUP; do
    env -i "PATH=$PATH" "XDG_RUNTIME_DIR=$work" QT_QPA_PLATFORM=offscreen "$tervane" >"$work/out" 2>"$work/err" &
    program=$!
    wait_until_running "$program"
    kill -s "$signal" "$program"
    wait "$program"
    code=$?
    [ "$code" = 0 ] || fail "SIG$signal: exit code $code, expected 0"
    echo "SIG$signal: exit code $code"
  done
  ;;
window-destroyed)
  command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 77; }
  [ -n "${DISPLAY:-}" ] || { echo "no X display set: run this road through scripts/on-x11-desktop"; exit 2; }
  # No session bus, as on-x11-desktop has it: libdbus would otherwise try
  # to start one for the display, and keep a buffer of that to the end.
  env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "XDG_RUNTIME_DIR=$work" "DBUS_SESSION_BUS_ADDRESS=disabled:" "$tervane" \
    >"$work/out" 2>"$work/err" &
  program=$!
  # The toolkit's client leader window bears the title too, but is never
  # shown: the main window is the program's window that is.
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$program" --name '^Tervane$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the window never showed"
  # Another client destroys the X window, as a session tool may.
  [ -n "$window" ] && xdotool windowclose "$window"
  # Generous: the program ends at its next event, long before this.
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then
    fail "still running 10 s after its window was destroyed"
    kill "$program"
  fi
  wait "$program"
  expect_at_most_one_line "window destroyed by another client" $?
  ;;
*)
  echo "unknown road $road"
  exit 2
  ;;
esac
exit $failed
