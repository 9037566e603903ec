# Sourced by the window benchmarks: a scratch folder, a private Xvfb
# display, the build installed into a scratch prefix and started through
# the launcher as a new user, and everything stopped again at the end.
# The caller sets `name` (for its messages) and `repo` (the checkout)
# before sourcing.

work=$(mktemp -d)
xpid=""
spid=""

xd_stop() {
    kill "$1" 2>/dev/null || return 0
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
    kill -9 "$1" 2>/dev/null || true
}

# The program (and what it started) goes first, while its display is still
# there, then Xvfb.
xd_cleanup() {
    if [ -n "$spid" ]; then
        for p in $(ps -o pid= --ppid "$spid" 2>/dev/null); do xd_stop "$p"; done
        xd_stop "$spid"
    fi
    [ -n "$xpid" ] && xd_stop "$xpid"
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap xd_cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number to fd 3; DISPLAY
# is exported for what follows.
xd_start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    xpid=$!
    i=0
    while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    [ -s "$work/display" ] || { echo "$name: Xvfb did not start" >&2; exit 2; }
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}

# $BUILD_DIR, else the first build*/ of the checkout with a cirrowend in it,
# installed into $work/prefix.
xd_install_build() {
    build=""
    for dir in ${BUILD_DIR:-} "$repo"/build*; do
        if [ -n "$dir" ] && [ -x "$dir/src/shell/cirrowend" ]; then build=$dir; break; fi
    done
    [ -n "$build" ] || { echo "$name: no built cirrowend; build target cirrowend first" >&2; exit 2; }
    cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "$name: install failed" >&2; exit 2; }
}

# The installed program through its launcher, in a fresh working folder.
xd_start_session() {
    CIRROWEND_HOME="$work/home" "$work/prefix/bin/cirrowend-session" "$@" >"$work/program.log" 2>&1 &
    spid=$!
}

# The cirrowend process the launcher runs.
xd_program_pid() { ps -o pid= --ppid "$spid" 2>/dev/null | head -n1 | tr -d ' '; }
