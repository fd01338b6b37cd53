#!/usr/bin/env python3
"""Checks every project #include against the layer order.

Logic layers, lowest first: common, metadata, imaging, order, service, library, upload/editor,
frame.
A logic file may include its own layer and the layers below it. Widget folders (client/X/ui)
sit above all logic and may include any logic; among themselves they follow UI_ORDER.
common/ui holds the look and message boxes both programs share and uses common only.
Painting folders (client/X/gui: QtGui, no widgets) sit between: they may include any logic,
and widget folders and programs may include them. The programs (client/main.cpp, tools,
launcher, devservice) may include what they link. The launcher's logic (launcher/*) uses
common only; its window (launcher/ui) adds common/ui; its program (launcher/program) all of
them. The tool links no widget library: tools/ may include logic, painting folders and the
launcher's logic, and no widget folder. Logic, painting folders, the launcher's logic and
tools/ include no Qt widget header.
Usage: check_layers.py [ROOT]   (exit 1 and one line per wrong-way include)
       check_layers.py --self-test
"""
import os
import re
import sys

LOGIC = ["common", "metadata", "imaging", "order", "service", "library", "upload", "editor",
         "frame"]
RANK = {"common": 0, "metadata": 1, "imaging": 2, "order": 3, "service": 4, "library": 5,
        "upload": 6, "editor": 6, "frame": 7}
# Widget folders, lowest first; equal ranks may not include each other.
UI_RANK = {"common": -1, "library": 0, "service": 0, "order": 1, "upload": 2, "editor": 2, "frame": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')

# Qt widget headers when the Qt headers are not on this machine; otherwise read from them.
FALLBACK_WIDGET_HEADERS = {
    "QApplication", "QWidget", "QDialog", "QMainWindow", "QMessageBox", "QLabel", "QPushButton",
    "QLineEdit", "QComboBox", "QCheckBox", "QFrame", "QLayout", "QVBoxLayout", "QHBoxLayout",
    "QGraphicsView", "QGraphicsScene", "QTreeView", "QListView", "QStyle", "QFileDialog"}


def widget_headers():
    for base in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6",
                 "/usr/include/qt6"):
        widgets = os.path.join(base, "QtWidgets")
        if os.path.isdir(widgets):
            gui = os.path.join(base, "QtGui")
            also_gui = set(os.listdir(gui)) if os.path.isdir(gui) else set()
            return {n for n in os.listdir(widgets)
                    if n.startswith("Q") and "." not in n and n not in also_gui}
    return FALLBACK_WIDGET_HEADERS


WIDGET_HEADERS = widget_headers()


def is_widget_header(name):
    return name == "QtWidgets" or name.startswith("QtWidgets/") or name in WIDGET_HEADERS


def where(rel):
    """(kind, name) of a file or an include target: ('logic', 'order'), ('ui', 'library'), ...

    ('unplaced', rel) for a project file in no layer; (None, None) for other includes."""
    parts = rel.split("/")
    if parts[0] == "common":
        if len(parts) > 2 and parts[1] == "ui":
            return ("ui", "common")
        return ("logic", "common")
    if parts[0] == "client":
        if rel == "client/main.cpp":
            return ("program", "client")
        if len(parts) < 3 or parts[1] not in RANK:
            return ("unplaced", rel)
        if len(parts) > 3 and parts[2] == "ui":
            return ("ui", parts[1])
        if len(parts) > 3 and parts[2] == "gui":
            return ("gui", parts[1])
        return ("logic", parts[1])
    if parts[0] == "launcher":
        if len(parts) > 2 and parts[1] == "ui":
            return ("launcher", "ui")
        if len(parts) > 2 and parts[1] == "program":
            return ("launcher", "program")
        return ("launcher", "logic")
    if parts[0] in ("tools", "devservice"):
        return ("program", parts[0])
    return (None, None)


def allowed(src, dst):
    skind, sname = src
    dkind, dname = dst
    if dkind is None:
        return True
    if dkind == "unplaced":
        return False
    if skind == "launcher":
        if dst == ("logic", "common") or dst == ("launcher", "logic"):
            return True
        if sname == "logic":
            return False
        if dst == ("ui", "common") or dst == ("launcher", "ui"):
            return True
        return sname == "program"
    if skind == "program":
        if sname == "devservice":
            return dkind == "logic" and dname == "common" or dst == ("program", "devservice")
        if sname == "tools":
            return dkind in ("logic", "gui") or dst in (("launcher", "logic"), src)
        # the client's program
        return dkind in ("logic", "gui", "ui") or dst == src
    if dkind in ("program", "launcher"):
        return False
    if skind == "logic":
        return dkind == "logic" and RANK[dname] <= RANK[sname] and (
            RANK[dname] < RANK[sname] or dname == sname)
    if skind == "gui":
        return dkind == "logic" or dst == src
    # a widget folder
    if dkind == "logic":
        return sname != "common" or dname == "common"
    if dkind == "gui":
        return sname != "common"
    return dname == sname or UI_RANK[dname] < UI_RANK[sname]


def may_include_widgets(src):
    kind, name = src
    return kind == "ui" or src in (("launcher", "ui"), ("launcher", "program"),
                                   ("program", "client"))


def check(root):
    bad = []
    for top in ("common", "client", "tools", "launcher", "devservice"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                src = where(rel)
                if src[0] == "unplaced":
                    bad.append(f"{rel}: in no layer; put it in a subsystem folder "
                               f"(client/<subsystem>/, its ui/ or gui/) or client/main.cpp")
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for n, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if m and not allowed(src, where(m.group(1))):
                            bad.append(f"{rel}:{n}: includes {m.group(1)} against the layer order")
                        m = SYSTEM_INCLUDE.match(line)
                        if m and is_widget_header(m.group(1)) and not may_include_widgets(src):
                            bad.append(f"{rel}:{n}: includes the widget header <{m.group(1)}> "
                                       f"outside a widget folder")
    return bad


def self_test():
    """Wrong-way includes in a scratch tree must be reported, right-way ones must not."""
    import tempfile
    right = {
        "client/order/fine.h": '#include "common/ini_file.h"\n',
        "client/imaging/codec.cpp": '#include "client/metadata/exif.h"\n',
        "client/library/maker.cpp": '#include "client/imaging/codec.h"\n',
        "client/frame/ui/fine.cpp": '#include "client/library/ui/x.h"\n#include <QWidget>\n',
        "client/editor/gui/paint.cpp": '#include "client/editor/session.h"\n#include <QPainter>\n',
        "client/editor/ui/view.cpp": '#include "client/editor/gui/paint.h"\n',
        "client/main.cpp": '#include "client/frame/ui/w.h"\n#include <QApplication>\n',
        "launcher/update_run.cpp": '#include "launcher/update_http.h"\n#include "common/ini_file.h"\n',
        "launcher/ui/tt_update.cpp": '#include "launcher/update_run.h"\n#include <QDialog>\n'
                                     '#include "common/ui/app_theme.h"\n',
        "launcher/program/main.cpp": '#include "launcher/ui/tt_update.h"\n',
        "tools/editor_commands.cpp": '#include "client/editor/gui/paint.h"\n'
                                     '#include "launcher/update_signature.h"\n'
                                     '#include <QGuiApplication>\n',
    }
    wrong = {
        "client/order/wrong.h": '#include "client/frame/frame_session.h"\n',
        "client/imaging/up.cpp": '#include "client/library/thumbnail.h"\n',
        "client/order/gui_up.h": '#include "client/editor/gui/paint.h"\n',
        "client/editor/gui/widgets.cpp": '#include <QWidget>\n',
        "client/editor/gui/ui_up.cpp": '#include "client/editor/ui/view.h"\n',
        "launcher/update_http.cpp": '#include "launcher/ui/tt_update.h"\n',
        "launcher/download.cpp": '#include <QProgressBar>\n',
        "tools/window.cpp": '#include "client/editor/ui/view.h"\n',
        "tools/box.cpp": '#include <QtWidgets/QMessageBox>\n',
        "client/stray.cpp": '#include "common/ini_file.h"\n',
        "client/misc/x.cpp": '#include "client/frame/ui/w.h"\n',
    }

    def write(tmp, rel, text):
        os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
        with open(os.path.join(tmp, rel), "w") as fh:
            fh.write(text)

    with tempfile.TemporaryDirectory() as tmp:
        for rel, text in right.items():
            write(tmp, rel, text)
        bad = check(tmp)
        if bad:
            print("self-test: right-way includes reported:", *bad, sep="\n  ")
            return 1
        for rel, text in wrong.items():
            write(tmp, rel, text)
        bad = check(tmp)
        missed = [rel for rel in wrong if not any(line.startswith(rel + ":") for line in bad)]
        if missed:
            print("self-test: wrong-way includes went unreported:", *missed, sep="\n  ")
            return 1
        extra = [line for line in bad if line.split(":")[0] not in wrong]
        if extra:
            print("self-test: right-way includes reported:", *extra, sep="\n  ")
            return 1
    print(f"self-test: {len(wrong)} wrong-way includes reported, {len(right)} right ones passed")
    return 0


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    root = argv[0] if argv else os.path.join(os.path.dirname(__file__), "..")
    bad = check(os.path.abspath(root))
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
