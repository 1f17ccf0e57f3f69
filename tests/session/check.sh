# Sourced by the session's self-tests: `check WHAT COMMAND...` runs COMMAND,
# prints "ok: WHAT" or "FAILED: WHAT", and counts the failures.
failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
