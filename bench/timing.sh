# Timing helpers the benchmark scripts source: a run's wall and processor time, medians, ratios.
# A script sets `out` (a scratch folder) before it calls measure.

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
per() { awk -v a="$1" -v n="$2" 'BEGIN {printf "%.2f", a / n}'; }

# measure NAME COMMAND...: the wall and processor (user + system, children included)
# microseconds of one run, appended to NAME_wall and NAME_cpu; a failed run ends the script.
measure() {
  local name=$1 t
  shift
  t=$(now)
  if ! /usr/bin/time -f '%U %S' -o "$out/time" "$@" > "$out/stdout" 2> "$out/stderr"; then
    echo "$(basename "$0"): failed: $*" >&2
    cat "$out/stderr" >&2
    exit 1
  fi
  eval "${name}_wall+=($(( ($(now) - t) / 1000 )))"
  eval "${name}_cpu+=($(awk '{printf "%d", ($1 + $2) * 1000000}' "$out/time"))"
}
