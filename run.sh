#!/usr/bin/env bash
# Installs what is missing, builds the program and its companion, and opens FOLDER (or a fresh copy
# of the demo photos). Tests are left to test.sh.
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

orvane_install_missing "${ORVANE_BUILD_PACKAGES[@]}"
# A new build folder leaves the tests out; one that test.sh made keeps them, and only the two
# programs are built here either way.
if [ -f "$ORVANE_BUILD/CMakeCache.txt" ]; then
    orvane_configure
else
    orvane_configure -DORVANE_BUILD_TESTS=OFF
fi
orvane_build_targets orvane orvane-cli

folder="${1:-}"
if [ -z "$folder" ]; then
    # Keyword edits on the demo photos must never touch the repository: work on a copy.
    cache="${XDG_CACHE_HOME:-$HOME/.cache}/orvane/demo-photos"
    rm -rf "$cache"
    mkdir -p "$cache"
    cp -r "$ORVANE_ROOT/samples/photos/." "$cache/"
    folder="$cache"
fi
exec "$ORVANE_BUILD/orvane" -- "$folder"
