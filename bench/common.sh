# Set-up shared by the benchmark scripts; sourced, not run.

# require_tools HINT PROGRAM...: every PROGRAM must be an executable path (an
# empty one stands for ffmpeg, which `command -v` did not find); else says
# what is missing, with HINT, and exits 2.
require_tools() {
    local hint="$1" tool
    shift
    for tool in "$@"; do
        if [[ -z "$tool" || ! -x "$tool" ]]; then
            echo "missing: ${tool:-ffmpeg} ($hint)" >&2
            exit 2
        fi
    done
}

# make_workdir: sets WORK to $BENCH_WORK (kept, so that inputs are generated
# once and reused) or to a fresh folder under /tmp, removed at the end unless
# BENCH_KEEP=1; then makes WORK/inputs as INPUTS.
make_workdir() {
    if [[ -n "${BENCH_WORK:-}" ]]; then
        WORK="$BENCH_WORK"
        mkdir -p "$WORK"
    else
        WORK="$(mktemp -d /tmp/zorvani-bench.XXXXXX)"
        if [[ "${BENCH_KEEP:-0}" != 1 ]]; then
            trap 'rm -rf "$WORK"' EXIT
        fi
    fi
    INPUTS="$WORK/inputs"
    mkdir -p "$INPUTS"
}

ffmpeg_quiet() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
