#!/usr/bin/env bash
# The brick cube of brick_bench (automatic solver choice) and CalculiX on the same cube
# (ccx_brick.py), one right after the other, each under /usr/bin/time -v: wall time, CPU time and
# peak memory of both, and ours over the peer's. The load average is printed with each run.
# Usage: bench/shell/brick_ccx.sh BUILD_DIR N... (nice it on a shared machine; 50 takes CalculiX
# half an hour and 6 GB).
set -euo pipefail
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
figure() {  # file key
  awk -F': ' -v k="$2" '$1 ~ k { print $2 }' "$1" | head -1
}
seconds() {  # h:mm:ss or m:ss
  echo "$1" | awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }'
}
for n in "$@"; do
  load=$(cut -d' ' -f1 /proc/loadavg)
  /usr/bin/time -v "$build/bin/brick_bench" "$n" > "$work/ours.out" 2> "$work/ours.time"
  python3 "$here/ccx_brick.py" "$n" "$work/b$n.inp"
  loadPeer=$(cut -d' ' -f1 /proc/loadavg)
  (cd "$work" && /usr/bin/time -v ccx -i "b$n" > ccx.out 2> ccx.time)
  ot=$(seconds "$(figure "$work/ours.time" "Elapsed")")
  pt=$(seconds "$(figure "$work/ccx.time" "Elapsed")")
  om=$(figure "$work/ours.time" "Maximum resident")
  pm=$(figure "$work/ccx.time" "Maximum resident")
  ocpu=$(awk "BEGIN { print $(figure "$work/ours.time" "User time") + $(figure "$work/ours.time" "System time") }")
  pcpu=$(awk "BEGIN { print $(figure "$work/ccx.time" "User time") + $(figure "$work/ccx.time" "System time") }")
  solver=$(awk '/^solver/ { print $2 }' "$work/ours.out")
  printf '%d^3 ours (%s): %.1f s, CPU %.1f s, %.0f MiB, load %s\n' "$n" "$solver" "$ot" "$ocpu" "$((om / 1024))" "$load"
  printf '%d^3 CalculiX: %.1f s, CPU %.1f s, %.0f MiB, load %s\n' "$n" "$pt" "$pcpu" "$((pm / 1024))" "$loadPeer"
  awk -v a="$ot" -v b="$pt" -v c="$om" -v d="$pm" -v n="$n" \
    'BEGIN { printf "%d^3 ours/peer: time %.2f, memory %.2f\n", n, a / b, c / d }'
done
