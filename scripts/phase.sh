# Sourced by the build and test scripts: `phase NAME COMMAND...` runs COMMAND and, when HWR_PHASE_LOG names a
# file, appends "NAME START END CPU" to it for scripts/ci-budget: the wall clock at the start and the end
# (seconds since the epoch) and the processor time (user and system, seconds) that the phase's processes used.

# Sets phase_cpu to the processor time of this shell's finished children. `times` prints the shell's own
# times, then its children's ("0m1.500s 0m0.400s"); it runs here, not in a subshell, to see them.
phase_children_cpu() {
    local file="${HWR_PHASE_LOG}.times.$$" user sys
    times >"$file"
    { read -r _ _; read -r user sys; } <"$file"
    rm -f "$file"
    phase_cpu=$(awk -v u="$user" -v s="$sys" 'function sec(t,  m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t);
        sub(/s$/, "", t); return m * 60 + t } BEGIN { printf "%.2f\n", sec(u) + sec(s) }')
}
phase() {
    local name="$1" start before status=0
    shift
    start=$(date +%s.%N)
    if [ -n "${HWR_PHASE_LOG:-}" ]; then
        phase_children_cpu
        before=$phase_cpu
    fi
    "$@" || status=$?
    if [ -n "${HWR_PHASE_LOG:-}" ]; then
        phase_children_cpu
        echo "$name $start $(date +%s.%N) $(awk -v a="$phase_cpu" -v b="$before" 'BEGIN { printf "%.2f", a - b }')" \
            >>"$HWR_PHASE_LOG"
    fi
    return "$status"
}
