#!/usr/bin/env bash
# The README's first command as a newcomer types it: ./run answers --version and --help, passes a list
# named from the caller's folder on, and without arguments opens the window on the sample list. Uses a
# private Xvfb with a window manager; stops what it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
    echo "test_run: $*" >&2
    exit 1
}

version=$("$root/run" --version 2>/dev/null) || fail "./run --version failed"
[[ "$version" =~ ^ostrevane\ [0-9]+\.[0-9]+\.[0-9]+ ]] || fail "./run --version printed '$version'"
"$root/run" --help 2>/dev/null | grep -q -- '--version' || fail "./run --help printed no usage"

tmp=$(mktemp -d)
pids=()
stop() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap stop EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$tmp/display")" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)

# Waits for the program's visible window; fails with what the program said when it never comes.
window_up() {
    local pid=$1 log=$2
    for _ in $(seq 600); do
        if xdotool search --onlyvisible --pid "$pid" --name '课堂教学工具' >/dev/null 2>&1; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window came: $(cat "$log")"
        sleep 0.1
    done
    fail "no window within 60 s: $(cat "$log")"
}

"$root/run" >"$tmp/run.log" 2>&1 &
run_pid=$!
pids+=("$run_pid")
window_up "$run_pid" "$tmp/run.log"
kill "$run_pid"

# A list named relative to the caller's folder, not to examples/.
mkdir "$tmp/class"
printf '张三\n李四\n' >"$tmp/class/名单.txt"
(cd "$tmp/class" && exec "$root/run" 名单.txt) >"$tmp/list.log" 2>&1 &
list_pid=$!
pids+=("$list_pid")
window_up "$list_pid" "$tmp/list.log"
echo "test_run: ./run --version, --help, the sample list and a named list all work"
