# Sourced by the latency scripts: when the row of LENGTH characters was
# complete in the target, as the target stamps its changes in STAMPS
# ("MILLISECONDS LENGTH" lines, TypingTarget --stamps).
#   row_arrival STAMPS LENGTH    prints the milliseconds, or fails after 5 s

row_arrival() {
  local give_up=$((${EPOCHREALTIME/./} + 5000000))  # microseconds
  while ((${EPOCHREALTIME/./} < give_up)); do
    grep -q " $2\$" "$1" 2>/dev/null && break
    sleep 0.01
  done
  local end
  end=$(awk -v n="$2" '$2 == n { print $1; exit }' "$1" 2>/dev/null || true)
  [[ -n $end ]] && echo "$end"
}
