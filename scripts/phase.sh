# Sourced by the build and test scripts: `phase NAME COMMAND...` runs COMMAND and, when HWR_PHASE_LOG names a
# file, appends "NAME START END" (seconds since the epoch) to it for scripts/ci-budget.
phase() {
    local name="$1" start status=0
    shift
    start=$(date +%s.%N)
    "$@" || status=$?
    if [ -n "${HWR_PHASE_LOG:-}" ]; then echo "$name $start $(date +%s.%N)" >>"$HWR_PHASE_LOG"; fi
    return "$status"
}
