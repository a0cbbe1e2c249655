# Sourced by the end-to-end scripts. start_xserver DIR starts Xvfb on a
# display it picks itself (no clash with a server already running), waits
# until the server takes connections and exports DISPLAY. Xvfb's own output
# goes to DIR/xvfb.log and is shown if it does not come up. Sets xvfb_pid.
start_xserver() {
  local dir=$1
  : > "$dir/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # Xvfb writes the display number, then a newline, once it is ready. A busy
  # machine may take a while to start it; a minute is plenty.
  for _ in $(seq 600); do
    [ "$(wc -l < "$dir/xvfb.display")" -ge 1 ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$(wc -l < "$dir/xvfb.display")" -lt 1 ]; then
    echo "the X server (Xvfb) did not start:"
    cat "$dir/xvfb.log"
    kill "$xvfb_pid" 2>/dev/null
    return 1
  fi
  export DISPLAY=:$(head -1 "$dir/xvfb.display")
  xwininfo -root >/dev/null 2>&1 || {
    echo "the X server on $DISPLAY takes no connections"; cat "$dir/xvfb.log"; kill "$xvfb_pid" 2>/dev/null; return 1
  }
}
