#!/usr/bin/env python3
"""Checks every project #include against the layer order.

Logic layers, lowest first: common, metadata, order, service, library, upload/editor, frame.
A logic file may include its own layer and the layers below it. Widget folders (client/X/ui)
sit above all logic and may include any logic; among themselves they follow UI_ORDER.
common/ui holds the look and message boxes both programs share and uses common only. The
programs (client/main.cpp, tools, launcher, devservice) may include what they link; the
launcher only common and itself.
Usage: check_layers.py [ROOT]   (exit 1 and one line per wrong-way include)
"""
import os
import re
import sys

LOGIC = ["common", "metadata", "order", "service", "library", "upload", "editor", "frame"]
RANK = {"common": 0, "metadata": 1, "order": 2, "service": 3, "library": 4,
        "upload": 5, "editor": 5, "frame": 6}
# Widget folders, lowest first; equal ranks may not include each other.
UI_RANK = {"common": -1, "library": 0, "service": 0, "order": 1, "upload": 2, "editor": 2, "frame": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def where(rel):
    """(kind, name) of a file or an include target: ('logic', 'order'), ('ui', 'library'), ..."""
    parts = rel.split("/")
    if parts[0] == "common":
        if len(parts) > 2 and parts[1] == "ui":
            return ("ui", "common")
        return ("logic", "common")
    if parts[0] == "client" and len(parts) > 2 and parts[1] in RANK:
        if len(parts) > 3 and parts[2] == "ui":
            return ("ui", parts[1])
        return ("logic", parts[1])
    if parts[0] in ("tools", "launcher", "devservice") or rel == "client/main.cpp":
        return ("program", parts[0])
    return (None, None)


def allowed(src, dst):
    skind, sname = src
    dkind, dname = dst
    if dkind is None:
        return True
    if skind == "program":
        if sname == "launcher":
            return dname == "common" or dst == ("program", "launcher")
        if sname == "devservice":
            return dkind == "logic" and dname == "common" or dst == ("program", "devservice")
        # the tool reaches the launcher's signing code as well
        return dkind != "program" or dname in (sname, "launcher")
    if dkind == "program":
        return False
    if skind == "logic":
        return dkind == "logic" and RANK[dname] <= RANK[sname] and (
            RANK[dname] < RANK[sname] or dname == sname)
    # a widget folder
    if dkind == "logic":
        return sname != "common" or dname == "common"
    return dname == sname or UI_RANK[dname] < UI_RANK[sname]


def self_test():
    """A wrong-way include in a scratch tree must be reported, a right-way one must not."""
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        def write(rel, text):
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), "w") as fh:
                fh.write(text)
        write("client/order/fine.h", '#include "common/ini_file.h"\n')
        write("client/frame/ui/fine.cpp", '#include "client/library/ui/x.h"\n')
        sys.argv = ["check", tmp]
        if main() != 0:
            return 1
        write("client/order/wrong.h", '#include "client/frame/frame_session.h"\n')
        if main() != 1:
            print("a wrong-way include went unreported")
            return 1
    print("self-test: wrong-way include reported")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    bad = []
    for top in ("common", "client", "tools", "launcher", "devservice"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                src = where(rel)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for n, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if m and not allowed(src, where(m.group(1))):
                            bad.append(f"{rel}:{n}: includes {m.group(1)} against the layer order")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
