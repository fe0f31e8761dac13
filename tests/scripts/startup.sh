#!/usr/bin/env bash
# The headless game runs its start-up end to end: start-up scene, services and UI added, splash,
# one second, the wait for the SDK, then the player's level is asked for.
set -euo pipefail
tether="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$tether" --headless --until-startup --frames 600 --sdk-delay 0.25 --data-dir "$data" 2>&1)
expect() {
    if ! grep -qF -- "$1" <<<"$out"; then
        echo "missing from the log: $1" >&2
        echo "$out" >&2
        exit 1
    fi
}
expect 'Log: Start-up trace: scene 0 "Startup" loaded at frame 0'
expect 'Log: Start-up trace: scene 2 "Services" loaded at frame 0'
expect 'Log: Start-up trace: scene 3 "UI" loaded at frame 0'
expect 'Log: Start-up trace: scene 1 "Splash" loaded'
expect 'Log: Start-up trace: splash shown, waiting 1 second of game time'
expect 'Log: Start-up trace: waiting for the remote configuration'
expect "Log: Start-up trace: loading the player's level"
if grep -q '\[Error\]\|\[Exception\]' <<<"$out"; then
    echo "the start-up logged errors:" >&2
    echo "$out" >&2
    exit 1
fi

# A headless run opens neither a window nor a sound device, so it loads neither SDL library nor
# the libraries they bring: loading those was most of its start-up time.
loaded=$(LD_DEBUG=files "$tether" --headless --until-startup --frames 600 --sdk-delay 0.25 --data-dir "$data" 2>&1 |
    grep -o 'file=[^ ]*' | sort -u)
if grep -q 'libSDL2\|libasound\|libpulse\|libX11' <<<"$loaded"; then
    echo "a headless start-up loaded window or sound libraries:" >&2
    echo "$loaded" >&2
    exit 1
fi

# A bad key or delay is reported with its flag, and the run still goes through.
out=$("$tether" --headless --until-startup --frames 600 --app-key BAD --sdk-delay soon --data-dir "$data" 2>&1)
expect '--app-key: application key "BAD"'
expect '--sdk-delay: expected seconds'
expect "loading the player's level"

# The shipped game keeps its debug tools off and asks for the level-start interstitial; --debug
# turns the tools on for one run, which asks for none, and --help says so.
"$tether" --help | grep -q -- '--debug *turn the debug tools on' || { echo "--help does not offer --debug" >&2; exit 1; }
out=$("$tether" --headless --frames 600 --until-level 1 --data-dir "$data" 2>&1)
expect 'Show interstitial ad_interstitial_nextLevel'
out=$("$tether" --headless --frames 600 --until-level 1 --debug --data-dir "$data" 2>&1)
expect 'Progress trace: level 1 set up'
if grep -q 'Show interstitial' <<<"$out"; then
    echo "a --debug run asked for an interstitial" >&2
    exit 1
fi
