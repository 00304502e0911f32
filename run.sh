#!/usr/bin/env bash
# Installs what is missing, builds the program and its companion, and opens FOLDER, or the user's
# copy of the demo photos (made on the first run and kept; --fresh-demo replaces it with a new one).
# Tests are left to test.sh.
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

fresh_demo=0
if [ "${1:-}" = "--fresh-demo" ]; then
    fresh_demo=1
    shift
fi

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
    # Keyword edits on the demo photos must never touch the repository: work on a copy. The copy is
    # the user's work from then on, so it is kept; only --fresh-demo starts again.
    demo="${XDG_DATA_HOME:-$HOME/.local/share}/orvane/demo-photos"
    if [ "$fresh_demo" -eq 1 ] && [ -d "$demo" ]; then
        echo "Replacing the demo photos in $demo with a fresh copy."
        rm -rf "$demo"
    fi
    if [ ! -d "$demo" ]; then
        mkdir -p "$demo"
        cp -r "$ORVANE_ROOT/samples/photos/." "$demo/"
    fi
    folder="$demo"
fi
exec "$ORVANE_BUILD/orvane" -- "$folder"
