#!/usr/bin/env bash
# Installs the built Debian package on this machine, generates and compiles
# an example with the installed files only, removes the package again and
# checks that it left nothing behind.
#
#   package_install.sh DEB_DIR IDL VERSION FPC   (DEB_DIR holds the one .deb)
#
# Needs root; exits 77 (skipped) without it, and when a quorvan package is
# installed already (the test would replace the user's own).
set -euo pipefail
debs=("$1"/quorvan_*.deb) idl=$2 version=$3 fpc=$4
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: not one package in $1: ${debs[*]}" >&2; exit 1; }
deb=$(realpath "${debs[0]}")

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing the package needs root (CI runs as root)"
  exit 77
fi
if dpkg-query -W -f='${Status}' quorvan 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIPPED: a quorvan package is installed on this machine already"
  exit 77
fi

work=$(mktemp -d)
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@"; }
cleanup() {
  dpkg-query -W quorvan >/dev/null 2>&1 && apt_get purge quorvan >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# Every path of the package, and which of them the machine had before.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$work/paths"
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$work/paths" >"$work/before"

apt_get install --no-install-recommends "$deb" >/dev/null
dpkg-query -W -f='${Status}' quorvan | grep -q 'install ok installed' || fail "the package did not install"

# The installed programs, as a user runs them.
[ "$(/usr/bin/quorvanc --version)" = "quorvanc $version" ] || fail "quorvanc --version: $(/usr/bin/quorvanc --version)"
# The workbench answers --version without a display; its libraries and Qt
# platform plugin must be there for its window.
case "$(/usr/bin/quorvan --version)" in
  "quorvan $version"*) ;;
  *) fail "quorvan --version: $(/usr/bin/quorvan --version 2>&1)" ;;
esac
! ldd /usr/lib/quorvan/quorvan | grep 'not found' || fail "quorvan is missing libraries"
ls /usr/lib/*/qt6/plugins/platforms/libqxcb.so >/dev/null || fail "no Qt xcb platform plugin"
for page in man1/quorvanc.1.gz man1/quorvan.1.gz man5/quorvan-templates.5.gz; do
  gzip -t "/usr/share/man/$page" || fail "manual page $page"
done

# Generate with the installed templates and compile against the installed
# runtime unit; compiled units go to the work directory, never beside it.
mkdir "$work/gen" "$work/units"
/usr/bin/quorvanc generate "$idl" --dir "$work/gen" >"$work/units.txt"
uses=$(sed 's|.*/||; s|\.pas$||' "$work/units.txt" | paste -sd, -)
[ -n "$uses" ] || fail "quorvanc generate wrote no units"
printf 'program UseUnits;\nuses %s;\nbegin\nend.\n' "$uses" >"$work/gen/useunits.pas"
"$fpc" -Mdelphi -vw -Sew -Fu/usr/share/quorvan/runtime "-Fu$work/gen" "-FU$work/units" "-FE$work" \
  "$work/gen/useunits.pas" >"$work/fpc.log" 2>&1 || { cat "$work/fpc.log"; fail "fpc"; }
[ -x "$work/useunits" ] || fail "fpc made no program"

apt_get purge quorvan >/dev/null
! dpkg-query -W quorvan >/dev/null 2>&1 || fail "the package is still known to dpkg"
left=$(while read -r path; do
  if { [ -e "$path" ] || [ -L "$path" ]; } && ! grep -qxF "$path" "$work/before"; then echo "$path"; fi
done <"$work/paths")
[ -z "$left" ] || fail "left behind after removal: $left"
echo "installed, used and removed $(basename "$deb") ($(wc -l <"$work/paths") paths)"
