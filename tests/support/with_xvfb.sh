#!/usr/bin/env bash
# Runs a command on a private virtual display, which it stops afterwards. Xvfb picks a free display number
# itself (-displayfd), so that parallel runs never share or race for one.
#   with_xvfb.sh [--screen WIDTHxHEIGHT] command [arguments...]     (the screen defaults to 1280x1024)
set -uo pipefail

screen="1280x1024"
if [[ "${1:-}" == "--screen" ]]; then
    screen="$2"
    shift 2
fi

dir="$(mktemp -d "${TMPDIR:-/tmp}/reverb-xvfb-XXXXXX")"
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
cleanup()
{
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

if ! read -r -t 60 number <"$dir/display"; then
    echo "Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
