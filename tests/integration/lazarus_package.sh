#!/usr/bin/env bash
# Builds the Lazarus package of the runtime unit with lazbuild, then compiles
# the units generated from an example against the package's compiled output
# only (not the unit's source).
#
#   lazarus_package.sh LAZBUILD RUNTIME_DIR QUORVANC IDL FPC
set -euo pipefail
lazbuild=$1 runtime=$2 quorvanc=$3 idl=$4 fpc=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The files the package installs, in a copy: lazbuild writes beside them.
mkdir "$work/runtime"
cp "$runtime/QuorvanRuntime.pas" "$runtime/quorvan_runtime.lpk" "$runtime/quorvan_runtime.pas" "$work/runtime/"
if ! "$lazbuild" "--pcp=$work/config" "$work/runtime/quorvan_runtime.lpk" >"$work/lazbuild.log" 2>&1; then
  if grep -q 'invalid Lazarus directory' "$work/lazbuild.log"; then
    echo "SKIPPED: lazbuild has no Lazarus directory (the lazarus-src package): $(grep -m1 'invalid Lazarus' "$work/lazbuild.log")"
    exit 77
  fi
  cat "$work/lazbuild.log"
  fail "lazbuild"
fi
# The shipped main unit is the one Lazarus writes, so it need not write it
# into an installed, read-only folder.
cmp "$runtime/quorvan_runtime.pas" "$work/runtime/quorvan_runtime.pas" ||
  fail "lazbuild rewrote quorvan_runtime.pas; ship the new one"
output=$(echo "$work"/runtime/lib/*)
[ -f "$output/QuorvanRuntime.ppu" ] || fail "no QuorvanRuntime.ppu in $output"

mkdir "$work/gen" "$work/units"
"$quorvanc" generate "$idl" --dir "$work/gen" >"$work/units.txt"
uses=$(sed 's|.*/||; s|\.pas$||' "$work/units.txt" | paste -sd, -)
printf 'program UseUnits;\nuses %s;\nbegin\nend.\n' "$uses" >"$work/gen/useunits.pas"
"$fpc" -Mdelphi -vw -Sew "-Fu$output" "-Fu$work/gen" "-FU$work/units" "-FE$work" "$work/gen/useunits.pas" \
  >"$work/fpc.log" 2>&1 || { cat "$work/fpc.log"; fail "fpc"; }
[ ! -e "$work/units/QuorvanRuntime.ppu" ] || fail "fpc compiled the unit's source instead of the package's output"
echo "lazbuild built quorvan_runtime.lpk; $uses compiled against it"
