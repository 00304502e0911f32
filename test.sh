#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests, and runs every test through CTest.
# Exits with CTest's status.
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"

orvane_install_missing "${ORVANE_PACKAGES[@]}"
# Always switched on: the build folder may have been made by run.sh, without the tests.
orvane_configure -DORVANE_BUILD_TESTS=ON
orvane_build_targets

cd "$ORVANE_BUILD"
set +e
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
status=$?
cd "$ORVANE_ROOT"
# After the tests, so that a formatting slip never hides what they say.
if ! tools/check-format.sh; then
    [ $status -eq 0 ] && status=1
fi
exit $status
