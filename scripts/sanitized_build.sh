#!/usr/bin/env bash
# Sourced by tsan.sh and asan.sh: builds targets with one sanitizer in a build of their own, JUCE's modules
# included, so that their code is instrumented as well.
#   sanitized_build FOLDER SANITIZER JOBS TARGET...     (SANITIZER as in -fsanitize=, e.g. thread or address)
sanitized_build()
{
    local folder="$1" sanitizer="$2" jobs="$3"
    shift 3
    local flags="-fsanitize=$sanitizer -fno-omit-frame-pointer"
    cmake -S "$ROOT" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREVERB_WERROR=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizer" >/dev/null
    cmake --build "$folder" --target "$@" --parallel "$jobs"
}
