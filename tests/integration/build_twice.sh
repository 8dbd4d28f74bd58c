#!/usr/bin/env bash
# Builds an example project that uses quorvanc (examples/build/cmake through
# find_package(Quorvan), or examples/build/make through quorvan.mk) from an
# installation of this build tree, again and again, and checks after each
# change which builds generated the units anew: only those after a change
# of the IDL file, the template or the security list.
#
#   build_twice.sh cmake|make QUORVAN_BUILD_DIR EXAMPLES_DIR
set -euo pipefail
kind=$1 quorvan_build=$2 examples=$3

# A blank in the CMake project's path checks the depfile's escaping through
# CMake and Ninja; Make cannot take blanks in target names at all.
case $kind in
  cmake) work=$(mktemp -d "${TMPDIR:-/tmp}/quorvan build.XXXXXX") ;;
  make) work=$(mktemp -d "${TMPDIR:-/tmp}/quorvan_build.XXXXXX") ;;
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$quorvan_build" --prefix "$prefix" >/dev/null
project=$work/project
cp -r "$examples/build/$kind" "$project"
# The IDL file includes another, which the build learns of only from the
# depfile. The bank units use the units of the included file, which the
# build generates too.
printf 'typedef long TExtra;\r\n' >"$project/extra.idl"
{ printf '#include "extra.idl"\r\n'; cat "$examples/bank.idl"; } >"$project/bank.idl"

case $kind in
  cmake)
    # The installed default template: the build learns of it only from the depfile.
    template=$prefix/lib/quorvan/quorvan.txt
    cmake -S "$project" -B "$work/build" -G Ninja "-DCMAKE_PREFIX_PATH=$prefix" \
      "-DBANK_IDL=$project/bank.idl;$project/extra.idl" >/dev/null
    units=$work/build/bank_units
    program=$work/build/bin/usebank
    build() { cmake --build "$work/build" 2>&1; }
    generated="Generating Pascal units for bank_units"
    ;;
  make)
    # A template of the project's own, given by QUORVAN_TEMPLATE.
    mkdir "$project/templates"
    cp "$prefix/lib/quorvan/quorvan.txt" "$prefix/lib/quorvan/security.txt" "$project/templates/"
    template=$project/templates/quorvan.txt
    units=$project/generated
    program=$project/usebank
    build() {
      make -C "$project" --no-print-directory "QUORVANC=$prefix/bin/quorvanc" \
        "QUORVAN_MK=$prefix/share/quorvan/quorvan.mk" "QUORVAN_IDL=bank.idl extra.idl" \
        QUORVAN_TEMPLATE=templates/quorvan.txt 2>&1
    }
    generated="quorvanc generate bank.idl"
    ;;
esac

# Builds once and checks whether the units were generated ("yes") or not.
step() {
  local what=$1 expected=$2 log got
  log=$(build) || { echo "$log"; fail "$what: the build failed"; }
  if grep -qF "$generated" <<<"$log"; then got=yes; else got=no; fi
  [ "$got" = "$expected" ] || { echo "$log"; fail "$what: units generated: $got, expected $expected"; }
  "$program" | grep -q "compiled" || fail "$what: the program does not run"
  echo "$what: generated $got"
}
# Changes a file after the last build, so that its time is later.
append() { sleep 1; printf '%b' "$2" >>"$1"; }

step "first build" yes
ls "$units"/BankIntf.pas "$units"/BankServer.pas >/dev/null || fail "units missing in $units"
inode=$(stat -c %i "$units/BankIntf.pas")
step "second build, nothing changed" no
[ "$(stat -c %i "$units/BankIntf.pas")" = "$inode" ] || fail "a unit was written again"
append "$project/usebank.pas" '\n// changed\n'
step "the program's own source changed" no
append "$project/bank.idl" '\r\n'
step "IDL file changed" yes
step "after that, nothing changed" no
append "$project/extra.idl" '\r\n'
step "included file changed" yes
append "$template" '\r\nA line outside every macro.\r\n'
step "template changed" yes
append "$(dirname "$template")/security.txt" '\r\n'
step "security list changed" yes
step "after that, nothing changed" no
