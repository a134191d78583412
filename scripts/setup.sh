# Shared by run.sh and test.sh: install what is missing, configure and build.
# Sourced, not run; expects ROOT to be the project's root.

PACKAGES=(
    cmake ninja-build g++ pkg-config ccache python3
    juce-modules-source libfftw3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libasound2-dev libjack-jackd2-dev jackd2
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxtst-dev
    libfreetype-dev libfontconfig1-dev fonts-dejavu-core fonts-wqy-microhei libcurl4-openssl-dev
    libflac-dev zlib1g-dev libpng-dev libjpeg-dev
    xvfb xauth xdg-utils
    clang libclang-rt-14-dev
)

install_missing_packages()
{
    local missing=()
    local pkg
    for pkg in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Arguments go to CMake's configure step (test.sh turns warnings into errors with them).
configure_and_build()
{
    BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
    local jobs
    jobs="$(nproc 2>/dev/null || echo 2)"
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "$@"
    cmake --build "$BUILD_DIR" --parallel "$jobs"
}
