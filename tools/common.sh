# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

ORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ORVANE_BUILD="${ORVANE_BUILD:-$ORVANE_ROOT/build}"

# Debian packages the build and the program need.
ORVANE_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
    libturbojpeg0-dev
    libimage-exiftool-perl
    fonts-dejavu-core fonts-liberation2
)
# ... and what only the tests need: GoogleTest, a second metadata reader, the checkers of the
# installed launcher entry, metadata and manual pages, and the formatter the source is kept in.
ORVANE_TEST_PACKAGES=(
    libgtest-dev libgmock-dev
    exiv2
    desktop-file-utils appstream man-db
    clang-format
)
ORVANE_PACKAGES=("${ORVANE_BUILD_PACKAGES[@]}" "${ORVANE_TEST_PACKAGES[@]}")

# What to do where this script cannot install packages itself.
orvane_manual_build_hint() {
    cat >&2 <<'HINT'
Install these first (Debian package names in brackets; other systems name them alike):
  a C++20 compiler, CMake 3.25 or later, pkg-config  [build-essential cmake pkg-config]
  Ninja, optional                                     [ninja-build]
  Qt 6 base with its tools and platform plugins       [qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins]
  libjpeg-turbo with the TurboJPEG API                [libturbojpeg0-dev]
  ExifTool                                            [libimage-exiftool-perl]
  for the tests: GoogleTest, exiv2, desktop-file-utils, AppStream, man, clang-format
                                                      [libgtest-dev libgmock-dev exiv2 desktop-file-utils appstream man-db
                                                       clang-format]
Then build, run and install with plain CMake from the source folder:
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=OFF
  cmake --build build --parallel
  build/orvane [FOLDER]
  cmake --install build --prefix ~/.local
(-DORVANE_BUILD_TESTS=ON and ctest --test-dir build build and run the tests.)
HINT
}

# Installs the named Debian packages that are missing. Returns non-zero, after saying how to go on by
# hand, where that cannot be done.
orvane_install_missing() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "Not a Debian-like system: cannot check the packages this build needs." >&2
        orvane_manual_build_hint
        echo "Trying to build with what is installed." >&2
        return 0
    fi
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    if ! command -v apt-get >/dev/null 2>&1 || { [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null 2>&1; }; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "They cannot be installed from here (no apt-get, or not root and no sudo)." >&2
        orvane_manual_build_hint
        return 1
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures the build folder: a new one with the given cache settings, an existing one with the
# given settings applied (none given: left as it is).
orvane_configure() {
    local generator=()
    if command -v ninja >/dev/null 2>&1; then
        generator=(-G Ninja)
    fi
    if [ ! -f "$ORVANE_BUILD/CMakeCache.txt" ]; then
        cmake -S "$ORVANE_ROOT" -B "$ORVANE_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    elif [ $# -gt 0 ]; then
        cmake "$ORVANE_BUILD" "$@" >/dev/null
    fi
}

# Builds the given targets, or everything.
orvane_build_targets() {
    local targets=()
    local t
    for t in "$@"; do
        targets+=(--target "$t")
    done
    cmake --build "$ORVANE_BUILD" --parallel "$(nproc)" "${targets[@]}"
}

# Configures with the given settings and builds everything.
orvane_build() {
    orvane_configure "$@"
    orvane_build_targets
}
