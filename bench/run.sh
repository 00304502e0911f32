#!/usr/bin/env bash
# Installs what the benchmarks need, builds them (-DORVANE_BUILD_BENCH=ON, in build-bench/) and
# runs them. Benchmarks are never part of ./test.sh; each prints ratios against references
# measured in the same run.
set -euo pipefail
ORVANE_BUILD="${ORVANE_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build-bench}"
source "$(dirname "$0")/../tools/common.sh"

# References for bench_thumbs: vipsthumbnail and djpeg.
BENCH_PACKAGES=(libvips-tools libjpeg-turbo-progs)

orvane_install_missing "${ORVANE_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
orvane_build -DORVANE_BUILD_BENCH=ON

# Cold thumbnail building; a small corpus of 12-megapixel photos keeps it to a few minutes.
# The before/after thumbnails of a detailed picture go to build-bench/bench-output/.
"$ORVANE_BUILD/bench_thumbs" --photos "${BENCH_THUMBS_PHOTOS:-24}" --rounds "${BENCH_THUMBS_ROUNDS:-3}" \
    --out "$ORVANE_BUILD/bench-output"

# Keyword reading of 1,000 small tagged photos: parallel processes against one ExifTool process.
"$ORVANE_BUILD/bench_keyword_read" --photos "${BENCH_KEYWORDS_PHOTOS:-1000}" --rounds "${BENCH_KEYWORDS_ROUNDS:-3}"

# Adding a keyword to 1,000 photos with IPTC and XMP: XMP kept in step against IPTC alone
# (goal: at most 10% more).
"$ORVANE_BUILD/bench_keyword_write" --photos "${BENCH_WRITE_PHOTOS:-1000}" --rounds "${BENCH_WRITE_ROUNDS:-3}"

# One full paint of a 1600 x 1000 thumbnail grid, offscreen (goal: under 16 ms median).
QT_QPA_PLATFORM=offscreen "$ORVANE_BUILD/bench_grid_paint"

# Warm re-open of 2,500 to 10,000 cached photos to a filled set with keywords, against reading them
# through ExifTool (goals: under 0.5 s wall at 10,000, at least 20x faster, linear growth; the
# thumbnail look-up alone under 1 s of CPU).
"$ORVANE_BUILD/bench_warm_reopen" --photos "${BENCH_REOPEN_PHOTOS:-10000}" --rounds "${BENCH_REOPEN_ROUNDS:-3}"

# Warm re-open of 10,000 photos all named cover.jpg (one per album) against 10,000 distinct names
# (goal: ratio about 1.0).
"$ORVANE_BUILD/bench_same_names" --photos "${BENCH_SAME_NAMES_PHOTOS:-10000}" --rounds "${BENCH_SAME_NAMES_ROUNDS:-3}"

# Cascade filter picks and text filters, and "Refresh Filter", on 10,000 photos with 5 to 15 of
# 2,000 keywords each, built in memory (goal: each under 50 ms median).
QT_QPA_PLATFORM=offscreen "$ORVANE_BUILD/bench_cascade_filter" --photos "${BENCH_CASCADE_PHOTOS:-10000}"

# The folder's keyword list for 2,500 to 10,000 photos with 5,000 keywords (goal: under 50 ms at
# 10,000, linear).
"$ORVANE_BUILD/bench_keyword_list"

# Settings file reading, 80,000 keys against 8,000 (goal: ratio near 10, linear).
"$ORVANE_BUILD/bench_settings_parse"
