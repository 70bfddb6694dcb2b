# Sourced by the scripts that drive the real program on an X display (see
# with-xvfb.sh): xdotool steps that tolerate a window still being mapped or
# focused, starting and closing the program. Needs event-log.sh.
#
# A window that has just been mapped, or is being unmapped, answers focus
# requests with BadMatch or BadWindow, and a search may not find it yet. The
# steps that can meet that retry for a while; the scripts fail only on what
# they check.

X_LIMIT=${X_LIMIT:-60}  # seconds a step may retry
X_ERRORS=$(mktemp)
PROGRAM_PID=""
MAIN_WINDOW=""

# xdo ARGS...: xdotool ARGS, run again until it succeeds without an X error
# or X_LIMIT passes; prints the output of the run that succeeded. Only for
# steps that may be repeated: focusing, reading geometry.
xdo() {
    local until=$((SECONDS + X_LIMIT)) out
    while :; do
        # An X error ends xdotool with a message; --sync waits without limit.
        if out=$(timeout 10 xdotool "$@" 2>"$X_ERRORS") && ! grep -q -E 'BadMatch|BadWindow|X Error' "$X_ERRORS"; then
            [[ -n "$out" ]] && printf '%s\n' "$out"
            return 0
        fi
        if ((SECONDS >= until)); then
            echo "xdotool $* kept failing: $(cat "$X_ERRORS")" >&2
            return 1
        fi
        sleep 0.1
    done
}

# window_manager_running: whether a window manager has taken over the screen.
window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# find_window TITLE_REGEX: the first visible window of the program whose title
# matches, other than the main window; waits for it up to X_LIMIT seconds.
find_window() {
    local until=$((SECONDS + X_LIMIT)) found
    while :; do
        found=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "$1" 2>/dev/null |
            grep -v -x "$MAIN_WINDOW" | head -n 1)
        if [[ -n "$found" ]]; then
            echo "$found"
            return 0
        fi
        ((SECONDS < until)) || return 1
        sleep 0.1
    done
}

# focus_window WINDOW: gives WINDOW the keyboard focus and waits until it has it.
focus_window() {
    if window_manager_running; then
        xdo windowactivate --sync "$1" >/dev/null
    else
        xdo windowfocus --sync "$1" >/dev/null
    fi
}

# type_into WINDOW TEXT / key_into WINDOW KEY...: focus WINDOW, then type.
type_into() {
    focus_window "$1" || return 1
    xdotool type --delay 10 "$2"
}
key_into() {
    local window="$1"
    shift
    focus_window "$window" || return 1
    xdotool key "$@"
}

# retype_in WINDOW X Y TEXT: replaces the text of the edit field at X Y.
retype_in() {
    click_in "$1" "$2" "$3" || return 1
    xdotool key ctrl+a type --delay 10 "$4"
}

# click_in WINDOW X Y: a left click at X Y pixels inside WINDOW.
click_in() {
    focus_window "$1" || return 1
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# start_program PROGRAM LOG [ARGS...]: starts PROGRAM (with ARGS) with the
# event log LOG and waits
# until its main window is on screen (MAIN_WINDOW).
start_program() {
    use_event_log "$2"
    "$1" "${@:3}" &
    PROGRAM_PID=$!
    wait_event '^window-shown$' || return 1
    MAIN_WINDOW=""
    # A file given on the command line may already be in the title.
    MAIN_WINDOW=$(find_window '^(.* - )?Zorvani$')
}

# close_program: ends the program with its close box (what a window manager
# sends for it, ZORVANI_CLOSE_WINDOW) and waits for it to exit; returns the
# program's exit status (1 when it did not end).
close_program() {
    "${ZORVANI_CLOSE_WINDOW:?names the close-window helper}" "$MAIN_WINDOW" || return 1
    wait_event '^program-ending$' || return 1
    local status=0
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=""
    return "$status"
}

# stop_program: ends the program whatever state it is in (for failures).
stop_program() {
    if [[ -n "$PROGRAM_PID" ]]; then
        kill "$PROGRAM_PID" 2>/dev/null
        wait "$PROGRAM_PID" 2>/dev/null
        PROGRAM_PID=""
    fi
    rm -f "$X_ERRORS"
}

# answer_message KEY [SCREENSHOT]: waits for the next message box (a screenshot
# of it when asked), then presses KEY in it until it closes. Leaves its text in
# MESSAGE_TEXT.
answer_message() {
    wait_event '^dialog-opened kind=message ' || return 1
    MESSAGE_TEXT="${EVENT_LINE#* text=}"
    local box
    box=$(find_window '^Zorvani$') || return 1
    [[ -n "${2:-}" ]] && import -window root "$2" 2>/dev/null
    # A key pressed while the box was still taking the focus may be lost: press
    # again, but only while the box is still up, after a generous wait.
    for _ in 1 2 3; do
        key_into "$box" "$1" || return 1
        wait_event '^dialog-closed kind=message ' 20 && return 0
        [[ -n "$(xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^Zorvani$' 2>/dev/null |
            grep -x "$box")" ]] || return 1
    done
    return 1
}

# choose_files TEXT: clicks Add at X Y of the main window, waits for the file
# chooser, types TEXT (quoted paths) into it with Return, and waits until the
# program has taken the files in. Leaves the load-ended line in EVENT_LINE.
choose_files() {
    local x="$1" y="$2" text="$3" chooser
    click_in "$MAIN_WINDOW" "$x" "$y" || return 1
    wait_event '^dialog-opened kind=chooser ' || return 1
    chooser=$(find_window '.') || return 1
    type_into "$chooser" "$text" || return 1
    key_into "$chooser" Return || return 1
    wait_event '^dialog-closed kind=chooser ' || return 1
    wait_event '^load-ended '
}

# run_job KIND X Y [PROGRESS_SHOT [MESSAGE_SHOT]]: clicks the command at X Y of
# the main window, follows the job of KIND (cut or join) to its end and answers
# the end message, with screenshots of the progress dialog and of the message
# when asked. Leaves JOB_RESULT
# (completed, failed or stopped), JOB_PATH and MESSAGE_TEXT.
run_job() {
    local kind="$1" x="$2" y="$3" screenshot="${4:-}" message_shot="${5:-}"
    click_in "$MAIN_WINDOW" "$x" "$y" || return 1
    wait_event "^job-started kind=$kind\$" || return 1
    if [[ -n "$screenshot" ]] && wait_event '^dialog-opened kind=progress '; then
        import -window root "$screenshot" 2>/dev/null
    fi
    # The job itself may take long on a slow machine; the test's own time
    # limit ends a job that hangs.
    wait_event '^job-ended ' 3600 || return 1
    JOB_RESULT=$(sed -E 's/^job-ended result=([a-z]+).*/\1/' <<<"$EVENT_LINE")
    JOB_PATH="${EVENT_LINE#* path=}"
    answer_message Return "$message_shot"
}

# stop_job KIND X Y: clicks the command at X Y of the main window, presses Stop
# in the progress dialog once the job has made progress, and answers the end
# message.
# Leaves JOB_RESULT, JOB_PATH and MESSAGE_TEXT as run_job does.
stop_job() {
    local kind="$1" x="$2" y="$3" progress
    click_in "$MAIN_WINDOW" "$x" "$y" || return 1
    wait_event "^job-started kind=$kind\$" || return 1
    wait_event '^dialog-opened kind=progress ' || return 1
    progress=$(find_window '^Zorvani$') || return 1
    # Stop once the job has done some of its work, so that there is a file to
    # keep however slow the machine is.
    wait_event '^job-progress percent=[1-9][0-9]*$' || return 1
    # Stop: 253, 65, 50 x 19 dialog units in the progress dialog.
    click_in "$progress" $(((253 + 25) * 7 / 4)) $(((65 + 9) * 7 / 4)) || return 1
    wait_event '^job-ended ' 3600 || return 1
    JOB_RESULT=$(sed -E 's/^job-ended result=([a-z]+).*/\1/' <<<"$EVENT_LINE")
    JOB_PATH="${EVENT_LINE#* path=}"
    answer_message Return
}
