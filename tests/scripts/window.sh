#!/usr/bin/env bash
# The game in a real window under Xvfb: it shows its first frame and says how long after launch,
# whether GL comes through EGL (the first choice on X11), through GLX where EGL cannot be loaded,
# or through GLX because the player asked for it; the frames after it are drawn and read back.
# A headless screenshot's hidden context falls back to GLX the same way.
set -euo pipefail
tether="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "window: $1" >&2
    [[ $# -gt 1 ]] && echo "$2" >&2
    exit 1
}
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/install-deps)"

# A server number of its own, so that runs side by side do not race for the same one.
server=$((200 + $$ % 700))
shown() {
    local name="$1"
    shift
    out=$(env -u SDL_VIDEODRIVER "$@" xvfb-run -a -n "$server" "$tether" --frames 40 --data-dir "$tmp/data" \
        --screenshot "$tmp/$name.png" 2>&1) || fail "$name: the run failed" "$out"
    grep -q 'Start-up trace: first frame shown [0-9]* ms after launch' <<<"$out" || fail "$name: no first frame" "$out"
    grep -q 'running headless instead' <<<"$out" && fail "$name: ran without its window" "$out"
    [[ -s "$tmp/$name.png" ]] || fail "$name: the last frame was not read back" "$out"
    true
}

shown egl
grep -q 'through GLX' <<<"$out" && fail "egl: went to GLX although EGL is there" "$out"
shown no-egl SDL_VIDEO_EGL_DRIVER="$tmp/no-such-libEGL.so.1"
grep -qF 'no window through EGL (cannot open a window: Could not load EGL library); drawing through GLX' <<<"$out" ||
    fail "no-egl: the fall-back to GLX was not said" "$out"
shown glx SDL_VIDEO_X11_FORCE_EGL=0
grep -q 'through EGL' <<<"$out" && fail "glx: tried EGL although GLX was asked for" "$out"

# A headless screenshot under X draws through the hidden context, which falls back the same way.
out=$(env -u SDL_VIDEODRIVER SDL_VIDEO_EGL_DRIVER="$tmp/no-such-libEGL.so.1" xvfb-run -a -n "$server" "$tether" \
    --headless --demo --frames 10 --screenshot "$tmp/hidden.png" --data-dir "$tmp/data" 2>&1) ||
    fail "hidden: the run failed" "$out"
[[ -s "$tmp/hidden.png" ]] || fail "hidden: no screenshot through GLX" "$out"
true
