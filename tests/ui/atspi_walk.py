#!/usr/bin/env python3
"""Walks the accessibility tree of one running program over the desktop's accessibility bus and
prints every object as one JSON line, as a screen reader would find it.

    atspi_walk.py PID

Each line: path, role, name, description, states (focusable, showing, focused), the value
interface's current value (null without one), the names of the objects that label it, and
the child count. Exit 2 when the program is not on the bus within a few seconds."""
import json
import sys
import time

import pyatspi

MAX_NODES = 20000


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def node(acc, path):
    states = acc.getState()
    value = None
    try:
        value = acc.queryValue().currentValue
    except NotImplementedError:
        pass
    labelled_by = []
    for rel in acc.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for k in range(rel.getNTargets()):
                labelled_by.append(rel.getTarget(k).name)
    return {
        "path": path,
        "role": acc.getRoleName(),
        "name": acc.name or "",
        "description": acc.description or "",
        "focusable": states.contains(pyatspi.STATE_FOCUSABLE),
        "showing": states.contains(pyatspi.STATE_SHOWING),
        "focused": states.contains(pyatspi.STATE_FOCUSED),
        "value": value,
        "labelledBy": labelled_by,
        "children": acc.childCount,
    }


def walk(app):
    seen = 0
    stack = [(app, "app")]
    while stack and seen < MAX_NODES:
        acc, path = stack.pop()
        if acc is None:
            continue
        seen += 1
        entry = node(acc, path)
        print(json.dumps(entry, ensure_ascii=False), flush=True)
        label = entry["name"] or entry["role"]
        for i in reversed(range(acc.childCount)):
            stack.append((acc.getChildAtIndex(i), path + "/" + label))


def main():
    pid = int(sys.argv[1])
    for _ in range(100):
        app = find_app(pid)
        if app is not None and app.childCount > 0:
            walk(app)
            return 0
        time.sleep(0.1)
    print("the program %d is not on the accessibility bus" % pid, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
