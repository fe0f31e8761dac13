#!/usr/bin/env bash
# Saves survive SIGKILL at random moments: a shorter run of scripts/save-kill-loop (the full one
# does 1,000 saves).
set -euo pipefail
tether="$1"
source_dir="$2"
"$source_dir/scripts/save-kill-loop" "$tether" 200
