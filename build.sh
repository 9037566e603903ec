#!/usr/bin/env bash
# build.sh run   - install what is missing, build, install for this user, start the program
# build.sh test  - install what is missing, build, run every test
# build.sh sanitize - the same suite built with the address and undefined-behaviour sanitizers
# build.sh fuzz [SECONDS] - every libFuzzer harness of tests/fuzz for SECONDS (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
mode=${1:-run}

# install_deps SECTION...: the packages of those sections of deps.txt that
# are not installed yet, through apt-get (as root, or by sudo); without
# either, says what to install and how.
install_deps() {
    local missing=() section="" pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if [[ "$pkg" == \[*\] ]]; then section=${pkg//[\[\]]/}; continue; fi
        [[ " $* " == *" $section "* ]] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < deps.txt
    ((${#missing[@]})) || return 0
    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        if ! command -v sudo >/dev/null; then
            echo "build.sh: these Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root, for instance with:" >&2
            echo "  su -c 'apt-get install ${missing[*]}'" >&2
            echo "then run $0 $mode again." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# build TESTS [TARGET...]: configure build/ with the tests and benchmarks
# (TESTS ON) or without them (OFF), and build the targets (all without any).
build() {
    local type=${CIRRO_BUILD_TYPE:-RelWithDebInfo} tests=$1
    shift
    cmake -S . -B build -DCMAKE_BUILD_TYPE="$type" -DCMAKE_INSTALL_PREFIX="${CIRRO_PREFIX:-$HOME/.local}" \
        -DCIRRO_BUILD_TESTS="$tests" -DCIRRO_BUILD_BENCH="$tests" >/dev/null
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build build -j"${CIRRO_JOBS:-$(nproc)}" "${targets[@]}"
}

case "$mode" in
    run) install_deps run ;;
    *) install_deps run test ;;
esac
case "$mode" in
    run)
        # Only what the program needs: the programs, the bundled database,
        # the desktop icons and the completion (the other resources are
        # files of data/); tests and benchmarks wait for "test". The
        # programs are installed stripped.
        build OFF cirrowend cirro navdata desktop_icons cirro_completion
        cmake --install build --strip >/dev/null
        exec "${CIRRO_PREFIX:-$HOME/.local}/bin/cirrowend-session" "${@:2}"
        ;;
    test)
        build ON
        cd build && ctest --output-on-failure -j"${CIRRO_JOBS:-$(nproc)}"
        ;;
    sanitize)
        # The suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
        # in a build folder of its own.
        cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIRRO_SANITIZE=ON \
            -DCIRRO_BUILD_BENCH=OFF >/dev/null
        cmake --build build-sanitize -j"${CIRRO_JOBS:-$(nproc)}"
        cd build-sanitize
        ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j"${CIRRO_JOBS:-$(nproc)}"
        ;;
    fuzz)
        # The fuzz harnesses, built with clang in build-fuzz/.
        exec tests/fuzz/run-fuzzers.sh "${2:-5}"
        ;;
    *)
        echo "usage: $0 run|test|sanitize|fuzz [SECONDS]" >&2
        exit 2
        ;;
esac
