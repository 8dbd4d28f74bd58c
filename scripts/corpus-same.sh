#!/usr/bin/env bash
# Generates the units of every IDL file of the corpus with two quorvanc
# programs and compares them byte for byte: the check that a change to the
# template engine or the readers leaves every unit as it was. Run by hand
# after scripts/corpus.sh has unpacked the corpus into WORKDIR:
#
#   bash scripts/corpus-same.sh OLD_QUORVANC NEW_QUORVANC [WORKDIR]
#
# WORKDIR defaults to build/corpus. Each program uses the quorvan.txt beside
# it, so copy a program with its data files to keep an old build. Prints one
# line per file whose units or exit status differ (both sets kept in
# WORKDIR/same/), then the count; exits 1 when any differs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: corpus-same.sh OLD_QUORVANC NEW_QUORVANC [WORKDIR]" >&2; exit 2; }
old=$(realpath "$1") new=$(realpath "$2")
work=$(realpath -m "${3:-$root/build/corpus}")
corba="$work/root/usr/share/idl/omniORB"
com="$work/root/usr/include/wine/wine/windows"
[ -d "$corba" ] && [ -d "$com" ] || { echo "corpus-same: no corpus in $work (run scripts/corpus.sh first)" >&2; exit 2; }

out="$work/same"
rm -rf "$out"
mkdir -p "$out"
files=0 different=0
while IFS= read -r file; do
  case $file in "$corba"/*) defines=(-D __OMNIIDL__) ;; *) defines=(-D __WIDL__) ;; esac
  includes=(-I "$(dirname "$file")" -I "$corba" -I "$corba/COS" -I "$com" "${defines[@]}")
  n=$((files++))
  mkdir -p "$out/$n/old" "$out/$n/new"
  status_old=0 status_new=0
  timeout 60 "$old" generate "${includes[@]}" "$file" --dir "$out/$n/old" --force > /dev/null 2>&1 || status_old=$?
  timeout 60 "$new" generate "${includes[@]}" "$file" --dir "$out/$n/new" --force > /dev/null 2>&1 || status_new=$?
  if [ "$status_old" = "$status_new" ] && diff -rq "$out/$n/old" "$out/$n/new" > /dev/null; then
    rm -rf "${out:?}/$n"
  else
    different=$((different + 1))
    echo "DIFFERENT $file (exit $status_old / $status_new; units in $out/$n)"
  fi
done < <(find "$corba" "$com" -name '*.idl' | sort)
echo "corpus-same: $files files, $((files - different)) give the same units, $different differ"
[ "$different" = 0 ]
