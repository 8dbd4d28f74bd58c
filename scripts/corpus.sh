#!/usr/bin/env bash
# Reads the public IDL of two Debian packages with quorvanc and checks, per
# interface, the method count against an independent IDL compiler: omniidl
# (its Python back-end API) for the CORBA files of omniorb-idl, widl (the C++
# interfaces of the header it writes) for the COM files of libwine-dev.
# Run by hand, not in CI (downloads, minutes of work):
#
#   bash scripts/corpus.sh [--only corba|com] [--pascal-only] [WORKDIR]
#
# WORKDIR defaults to build/corpus; quorvanc comes from build/bin (or $QUORVANC).
# --only reads one of the two corpora; --pascal-only skips the method counts
# (and the peers) and runs only the Pascal stage.
#
# Prints one line per file that is not complete (with its diagnostics in
# WORKDIR/diagnostics/), then the figures. Then generates the Pascal units of
# every file with the shipped template and compiles them with fpc -Mdelphi:
# one line per file that fails (its units and fpc's output in
# WORKDIR/pascal/), then one line per failing file that compiles as a part
# of a file including it (counted as compiling, that file named), then the
# share that compiles, over all files and over those the peer compiler reads
# alone, each with how many of them compile only as such a part.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
only="" counts=yes
while [ $# -gt 0 ]; do
  case $1 in
    --only) only=$2; shift 2 ;;
    --pascal-only) counts=no; shift ;;
    -*) echo "corpus: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
case $only in ""|corba|com) ;; *) echo "corpus: --only takes corba or com" >&2; exit 2 ;; esac
wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }
work=$(realpath -m "${1:-$root/build/corpus}")  # the peers run in another folder
quorvanc=${QUORVANC:-$root/build/bin/quorvanc}
[ -x "$quorvanc" ] || { echo "corpus: build quorvanc first ($quorvanc)" >&2; exit 1; }
mkdir -p "$work/debs" "$work/root" "$work/diagnostics" "$work/dumps" "$work/peers"

# The packages as plain data: downloaded and unpacked, never installed.
( cd "$work/debs" && apt-get download omniorb-idl libwine-dev wine64-tools >/dev/null )
for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
widl=$(ls "$work"/root/usr/bin/widl* | head -1)
# omniidl runs its Python back-ends from its own installation.
bash "$root/scripts/deps.sh" --corpus

corba="$work/root/usr/share/idl/omniORB"
com="$work/root/usr/include/wine/wine/windows"

# omniidl back-end: "interface-name count" per interface of the main file,
# one per operation, two per attribute declarator, one per readonly one.
cat > "$work/peers/qvcount.py" <<'EOF'
from omniidl import idlast, idlvisitor

class Counter(idlvisitor.AstVisitor):
    def visitAST(self, node):
        for d in node.declarations():
            if d.mainFile():
                d.accept(self)
    def visitModule(self, node):
        for d in node.definitions():
            d.accept(self)
    def visitInterface(self, node):
        count = 0
        for c in node.callables():
            if isinstance(c, idlast.Operation):
                count += 1
            elif isinstance(c, idlast.Attribute):
                count += len(c.declarators()) * (1 if c.readonly() else 2)
        print(node.identifier(), count)

def run(tree, args):
    tree.accept(Counter())
EOF

# Each corpus is read as its own compiler reads it: omniidl defines
# __OMNIIDL__, which some CORBA files test to include the interface repository;
# widl defines __WIDL__, which Wine's C headers test to give IDL compilers
# their types in IDL (mmreg.h's WAVEFORMATEXTENSIBLE).
defines() { [ "$1" = corba ] && echo -D __OMNIIDL__; [ "$1" = com ] && echo -D __WIDL__; true; }

if [ $counts = yes ]; then
: > "$work/results.txt"
check() {  # kind file peer-counts-file: the dump, its status and the peer's counts side by side
  local kind=$1 file=$2 peer=$3 name rc=0
  name=$(basename "$file" .idl)
  timeout 60 "$quorvanc" dump $(defines "$kind") -I "$(dirname "$file")" -I "$corba" -I "$corba/COS" -I "$com" "$file" \
    > "$work/dumps/$kind-$name.json" 2> "$work/diagnostics/$kind-$name.txt" || rc=$?
  echo "$kind FILE $file $rc $work/dumps/$kind-$name.json $peer $work/diagnostics/$kind-$name.txt" >> "$work/results.txt"
}

wanted corba && for file in $(find "$corba" -name '*.idl' | sort); do
  peer="$work/peers/$(basename "$file" .idl).corba"
  if ! (cd "$work/peers" && omniidl -p "$work/peers" -b qvcount -I"$corba" -I"$corba/COS" "$file" > "$peer" 2>/dev/null); then
    check corba "$file" -  # no count to compare; its declarations still count for files that include it
    continue
  fi
  check corba "$file" "$peer"
done

wanted com && for file in $(find "$work/root/usr/include/wine" -name '*.idl' | sort); do
  name=$(basename "$file" .idl)
  header="$work/peers/$name.h"
  if ! "$widl" -h -o "$header" -I "$com" -I "$(dirname "$file")" "$file" 2>/dev/null; then
    check com "$file" -
    continue
  fi
  # the C++ interfaces: "Name : public Parent" then "{", a virtual per method, "};"
  # (indented inside the C++ namespaces of the WinRT files). A method that
  # returns a structure is written twice, under
  # "#ifdef WIDL_EXPLICIT_AGGREGATE_RETURNS" and "#else": only the second counts.
  # The instantiations of WinRT's parameterized interfaces (IVector<HSTRING>)
  # derive from a template with no methods of their own: not counted.
  awk '/^ *[A-Za-z_][A-Za-z0-9_]* : public [A-Za-z_][A-Za-z0-9_]*$/ { name = $1; n = 0; inside = 1; next }
       inside && /^#ifdef WIDL_EXPLICIT_AGGREGATE_RETURNS/ { aggregate = 1; next }
       aggregate && /^#else/ { aggregate = 0; next }
       inside && !aggregate && /^ *virtual / { n++ }
       inside && /^ *};/ { print name, n; inside = 0 }' "$header" > "$work/peers/$name.com"
  check com "$file" "$work/peers/$name.com"
done

# An interface is complete when its method count equals the peer's. One that
# an #include brought in (widl counts it in the including file; we keep it
# in its own file unless the including file uses MIDL import, which makes the
# included file a part of it) is looked up in the dump of the file that
# defines it. A
# dispinterface has no C++ methods (widl writes none). [call_as] methods are
# the wire form of a [local] one and no C++ method either. widl names the
# C++ interface of a WinRT delegate X as IX.
python3 - "$work/results.txt" <<'EOF'
import json, sys
rows = [l.split() for l in open(sys.argv[1])]
declared = {}  # interface -> our count, from the file that defines it
dumps = {}
for r in rows:
    if r[1] != "FILE":
        continue
    try:
        model = json.load(open(r[4]))
    except Exception:
        model = {"Interfaces": []}
    ours = {}
    for intf in model["Interfaces"]:
        if intf.get("Kind") == "dispinterface":
            ours[intf["Name"]] = 0
        else:
            ours[intf["Name"]] = sum(1 for m in intf["Methods"] if "call_as" not in m.get("Attributes", ""))
        if intf.get("Kind") == "delegate":
            ours["I" + intf["Name"]] = ours[intf["Name"]]
    dumps[r[2]] = ours
    # the file that defines it, not one that only names it in a forward
    # declaration (which leaves an empty interface): the most methods
    for name, count in ours.items():
        declared[(r[0], name)] = max(count, declared.get((r[0], name), count))
figures = {}
for r in rows:
    kind = r[0]
    f = figures.setdefault(kind, {"files": 0, "complete": 0, "crash": 0, "peer": 0})
    f["files"] += 1
    file, rc, peer, diags = r[2], int(r[3]), r[5], r[6]
    if rc > 1:
        f["crash"] += 1
        print(f"{kind} CRASH {file} status {rc}")
    if peer == "-":
        f["peer"] += 1
        continue
    if rc > 1:
        continue
    theirs = dict((l.split()[0], int(l.split()[1])) for l in open(peer) if l.strip())
    ours = dumps[file]
    wrong = [n for n, c in theirs.items() if ours.get(n, declared.get((kind, n))) != c]
    if wrong:
        detail = ", ".join(f"{n} {ours.get(n, declared.get((kind, n), 'none'))}/{theirs[n]}" for n in wrong[:4])
        print(f"{kind} INCOMPLETE {file}: {len(wrong)}/{len(theirs)} interfaces differ ({detail}); see {diags}")
    else:
        f["complete"] += 1
for kind, f in figures.items():
    read = f["files"] - f["peer"]
    share = 100.0 * f["complete"] / read if read else 0
    print(f"{kind}: {f['files']} files, {f['complete']}/{read} complete ({share:.1f} %), "
          f"{f['crash']} crashes or hangs, {f['peer']} the peer could not read")
EOF
fi

# Pascal: both generated units of each file compile with fpc -Mdelphi; the
# units of the files it includes are generated beside them.
: > "$work/pascal.txt"
pascal_check() {  # kind file
  local kind=$1 file=$2 dir unit included status=OK
  dir="$work/pascal/$kind-$(basename "$file" .idl)"
  rm -rf "$dir" && mkdir -p "$dir/out"
  cp "$root/data/QuorvanRuntime.pas" "$dir/"
  local includes=(-I "$(dirname "$file")" -I "$corba" -I "$corba/COS" -I "$com" $(defines "$kind"))
  if ! timeout 60 "$quorvanc" generate "${includes[@]}" "$file" --dir "$dir" --force \
      --depfile "$dir/units.d" > "$dir/units.txt" 2> "$dir/generate.txt"; then
    status=GENERATE
  else
    # The units of the included files, and of the files those include when
    # generated alone: a file read as an import can skip its own imports
    # (uiautomationcore.idl defines DO_NO_IMPORTS before it imports oaidl.idl).
    local generated=" $file " queue
    queue=$(grep -o '[^ ]*\.idl' "$dir/units.d" | sort -u)
    while [ -n "$queue" ]; do
      set -- $queue; included=$1; shift; queue="$*"
      case $generated in *" $included "*) continue ;; esac
      generated="$generated$included "
      timeout 60 "$quorvanc" generate "${includes[@]}" "$included" --dir "$dir" \
        --depfile "$dir/included.d" >/dev/null 2>&1 || continue
      queue="$queue $(grep -o '[^ ]*\.idl' "$dir/included.d" | sort -u | tr '\n' ' ')"
    done
    rm -f "$dir/included.d"
    for unit in $(tac "$dir/units.txt"); do
      timeout 120 fpc -Mdelphi "-FE$dir/out" "-Fu$dir" "$unit" > "$dir/fpc.txt" 2>&1 || { status=COMPILE; break; }
    done
  fi
  echo "$kind $status $file" >> "$work/pascal.txt"
  [ "$status" = OK ] || echo "$kind PASCAL $status $file; see $dir"
}
if wanted corba; then for file in $(find "$corba" -name '*.idl' | sort); do pascal_check corba "$file"; done; fi
if wanted com; then for file in $(find "$work/root/usr/include/wine" -name '*.idl' | sort); do pascal_check com "$file"; done; fi

# A fragment (oledb.idl's access.idl, strmif.idl's axcore.idl) is text of
# the file that #includes it under MIDL import: alone it lacks what its
# includer declared before it, and its declarations go into the includer's
# units. Such a file counts as compiling, and is printed with the file
# through which it does, when a file that compiled read it as a part: it is
# among that file's inputs (units.d) and no unit of that file uses a unit
# named after the fragment (an included file that is not a part has units of
# its own, which its includer uses). A fragment whose includers all fail, or
# that no corpus file includes, stays failing.
uses_of() {  # unit...: the names in their uses clauses, one a line
  awk '/^uses/ { inside = 1; next }
       inside { sub(/\/\/.*/, ""); gsub(/[,;]/, " &"); for (i = 1; i <= NF; i++) { if ($i == ";") { inside = 0; break } if ($i != ",") print $i } }' "$@"
}
part_of() {  # kind file: a compiling file that reads it as a part, the one that #includes it first
  local kind=$1 file=$2 own name deps includer found=""
  name=$(basename "$file" .idl)
  own=$(sed 's|.*/||; s|\.pas$||' "$work/pascal/$kind-$name/units.txt" 2>/dev/null)
  [ -n "$own" ] || own="${name}Server ${name}Client"
  for deps in $(grep -lF " $file " "$work"/pascal/"$kind"-*/units.d 2>/dev/null); do
    [ "$(dirname "$deps")" = "$work/pascal/$kind-$name" ] && continue
    includer=$(awk -v d="$(dirname "$deps")" -v k="$kind" '$1 == k && $2 == "OK" { n = split($3, p, "/"); sub(/\.idl$/, "", p[n]); if (d ~ "/" k "-" p[n] "$") print $3 }' "$work/pascal.txt")
    [ -n "$includer" ] || continue
    uses_of $(cat "$(dirname "$deps")/units.txt") | grep -qxFf <(tr ' ' '\n' <<< "$own") && continue
    if grep -qE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$name\.idl[\">]" "$includer"; then
      echo "$includer"; return
    fi
    found=${found:-$includer}
  done
  echo "$found"
}
while read -r kind status file; do
  [ "$status" = OK ] && continue
  includer=$(part_of "$kind" "$file")
  [ -n "$includer" ] || continue
  sed -i "s|^$kind $status $file\$|$kind PART $file $includer|" "$work/pascal.txt"
  echo "$kind PASCAL PART $file: failed alone ($status), compiles as a part of $includer"
done < <(cp "$work/pascal.txt" "$work/pascal.before-parts.txt"; cat "$work/pascal.before-parts.txt")
# Both shares: over every file, and over the files that the peer compiler
# reads alone (results.txt of the count stage marks the others with peer
# "-": fragments such as oledb's dbs.idl, which are text of another file).
[ -f "$work/results.txt" ] || : > "$work/results.txt"
awk 'FNR == NR { if ($2 == "FILE" && $6 == "-") unread[$3] = 1; counted = 1; next }
     { n[$1]++; good = $2 == "OK" || $2 == "PART"; if (good) ok[$1]++; if ($2 == "PART") part[$1]++
       if (!($3 in unread)) { pn[$1]++; if (good) pok[$1]++; if ($2 == "PART") ppart[$1]++ } }
     END { for (k in n) {
             printf "%s Pascal: %d/%d files compile with fpc -Mdelphi (%.1f %%, %d of them as a part of a file that includes them)",
                    k, ok[k], n[k], 100 * ok[k] / n[k], part[k]
             if (counted && pn[k]) printf "; %d/%d of those the peer reads alone (%.1f %%, %d as a part)",
                                          pok[k], pn[k], 100 * pok[k] / pn[k], ppart[k]
             printf "\n" } }' \
  "$work/results.txt" "$work/pascal.txt"
