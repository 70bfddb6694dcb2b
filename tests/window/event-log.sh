# Sourced by the scripts that drive the real program. The program appends one
# line per event to the file named by ZORVANI_EVENT_LOG ("window-shown",
# "load-ended tab=cutter added=1", "job-ended result=completed path=...");
# these functions wait for those lines instead of sleeping.
#
# Events are taken in order: wait_event looks only at the lines after the one
# it matched last, so the same kind of event can be awaited again later.

EVENT_LIMIT=${EVENT_LIMIT:-120}  # seconds; generous, a busy machine is slow
EVENT_LOG=""
EVENT_SEEN=0    # lines already looked at
EVENT_LINE=""   # the line wait_event matched last

# use_event_log FILE: starts an empty log and names it to the program.
use_event_log() {
    EVENT_LOG="$1"
    : >"$EVENT_LOG"
    EVENT_SEEN=0
    export ZORVANI_EVENT_LOG="$EVENT_LOG"
}

# complete_lines: the lines of the log written in full so far.
complete_lines() {
    head -n "$(wc -l <"$EVENT_LOG")" "$EVENT_LOG"
}

# skip_events: later waits look only at lines written from now on.
skip_events() {
    EVENT_SEEN=$(wc -l <"$EVENT_LOG")
}

# wait_event REGEX [SECONDS]: waits for the next line matching REGEX (grep -E)
# and leaves it in EVENT_LINE. Fails when the time passes, or when the program
# (PROGRAM_PID, if set) has ended without writing it.
wait_event() {
    local pattern="$1" until=$((SECONDS + ${2:-$EVENT_LIMIT})) match ended=""
    while :; do
        match=$(complete_lines | tail -n +"$((EVENT_SEEN + 1))" | grep -n -E -m 1 -- "$pattern")
        if [[ -n "$match" ]]; then
            EVENT_SEEN=$((EVENT_SEEN + ${match%%:*}))
            EVENT_LINE="${match#*:}"
            return 0
        fi
        # One more look after the program ended: its last lines may have come
        # just before.
        [[ -n "$ended" ]] && return 1
        if [[ -n "${PROGRAM_PID:-}" ]] && ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            ended=yes
            continue
        fi
        ((SECONDS < until)) || return 1
        sleep 0.05
    done
}
