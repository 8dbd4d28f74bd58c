#!/usr/bin/python3
"""The Jinja2 side of the comparison in bench_generate: renders the server
unit of the bench template (bench/bench_generate.cpp) from the model that
`quorvanc dump` writes, with Debian's python3-jinja2.

    render.py MODEL.json SECURITY.txt OUTPUT [RUNS]

Prints "SECONDS BYTES": the best CPU time of RUNS renders (3 by default) and
the size of the unit, written to OUTPUT with CR line ends as quorvanc
writes it with --raw. Reading the JSON and compiling the template are not
timed, as loading the model and the templates is not on our side.
"""

import json
import os
import re
import sys
import time

import jinja2

# The IDL type words that PascalType knows, compared ignoring case; sequences
# and other names as PascalType writes them (enough for the bench model's
# types: the byte-for-byte comparison in bench_generate says so).
PASCAL_TYPES = {
    "void": "", "boolean": "WordBool", "char": "AnsiChar", "wchar": "WideChar", "octet": "Byte",
    "short": "SmallInt", "long": "Integer", "long long": "Int64", "unsigned short": "Word",
    "unsigned long": "Cardinal", "unsigned long long": "UInt64", "float": "Single",
    "double": "Double", "long double": "Extended", "string": "AnsiString", "wstring": "WideString",
    "any": "OleVariant",
}
RESERVED = set("""and array as asm begin case class const constructor destructor dispinterface div do
downto else end except exports file finalization finally for function goto if implementation in
inherited initialization inline interface is label library mod nil not object of or out packed
procedure program property raise record repeat resourcestring set shl shr string then threadvar to
try type unit until uses var while with xor absolute dispose exit false new true on operator
reintroduce self generic specialize objcclass objcprotocol objccategory public private protected
published strict automated""".split())
INDEX_TYPES = {"void": "", "long": "Integer", "wstring": "WideString", "boolean": "WordBool"}
PLAIN_TYPES = {"long", "double", "boolean"}  # passed without "const"


def same_name(a, b):
    return a.lower() == b.lower()


def without_i(name):
    return name[1:] if name.startswith("I") else name


def parent_class(parent):
    return "CorbaDispatch" if same_name(parent, "IUnknown") else without_i(parent)


def guid(intf):
    if not intf["GUID"]:
        return "{Error. %s's GUID value can not be found!}" % intf["Name"]
    return "['{%s}']" % intf["GUID"]


def modifier(parameter):
    direction = parameter["Direction"]
    if direction == "out":
        return "out"
    if direction == "inout":
        return "in out"
    return "" if parameter["ParamType"].lower() in PLAIN_TYPES else "const"


def identifier(name):
    name = name.strip()
    name = name[name.rfind("::") + 2:] if "::" in name else name
    if len(name) > 1 and name[0] == "_":
        name = name[1:]
    if name.lower() == "default":
        return name + "_"
    return "&" + name if name.lower() in RESERVED else name


def pascal_type(idl_type):
    basic = PASCAL_TYPES.get(idl_type.lower())
    if basic is not None:
        return basic
    if idl_type.startswith("sequence<") and idl_type.endswith(">"):
        element = pascal_type(idl_type[9:-1].split(",")[0].strip())
        return "TSeq_" + re.sub(r"[^A-Za-z0-9_]", "_", element.replace("&", ""))
    return identifier(idl_type)


def replace_ignoring_case(text, find, replace):
    return re.sub(re.escape(find), replace.replace("\\", "\\\\"), text, flags=re.IGNORECASE)


def main():
    model_file, security_file, output_file = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    with open(model_file, encoding="latin-1") as f:
        module = json.load(f)
    with open(security_file, encoding="latin-1") as f:
        secure = {line.rstrip("\r\n").lower() for line in f}

    def is_secure(intf, method):
        name, method_name = intf["Name"], method["Name"]
        if (name + "." + method_name).lower() in secure:
            return True
        if method_name.startswith("Set_") and (name + ".Update").lower() in secure:
            return True
        return name == "IObjCollection" and method_name in ("Add", "Remove", "Clear")

    getter_cache = {}

    def property_index(intf, prop):
        # The last method named exactly as the getter that takes parameters;
        # an index of the interface's methods, built once per interface.
        index = getter_cache.get(id(intf))
        if index is None:
            index = {m["Name"]: m for m in intf["Methods"] if m["Parameters"]}
            getter_cache.clear()
            getter_cache[id(intf)] = index
        getter = index.get(prop["Getter"])
        if not getter:
            return ""
        first = getter["Parameters"][0]
        return "[%s: %s]" % (first["Name"], INDEX_TYPES.get(first["ParamType"].lower(), first["ParamType"]))

    env = jinja2.Environment(
        loader=jinja2.FileSystemLoader(os.path.dirname(os.path.abspath(__file__))),
        trim_blocks=True, lstrip_blocks=True, keep_trailing_newline=True,
        newline_sequence="\r", autoescape=False)
    env.filters.update(without_i=without_i, parent_class=parent_class, guid=guid, modifier=modifier,
                       pascal_type=pascal_type, same_name=same_name,
                       replace_ignoring_case=replace_ignoring_case)
    template = env.get_template("server.pas.j2")

    best = float("inf")
    text = ""
    for _ in range(runs):
        getter_cache.clear()
        start = time.process_time()
        text = template.render(module=module, is_secure=is_secure, property_index=property_index)
        best = min(best, time.process_time() - start)
    with open(output_file, "w", encoding="latin-1", newline="") as f:
        f.write(text)
    print("%.6f %d" % (best, len(text.encode("latin-1"))))


if __name__ == "__main__":
    main()
