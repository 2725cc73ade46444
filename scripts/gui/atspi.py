#!/usr/bin/python3
"""Drives a running Korvel through the accessibility interface (AT-SPI), as a screen reader does.
Run it inside scripts/gui/session.sh with Debian's python3 (it needs python3-pyatspi).

  atspi.py tree [DEPTH]                 the accessible tree: role, 'name', [actions], states
  atspi.py do NAME [ACTION] [--role R]  runs an action (default: the first) of the first match
  atspi.py text NAME [--role R]         prints the text of a text object
  atspi.py type NAME TEXT [--role R]    replaces the text of an editable text object
  atspi.py wait NAME [SECONDS]          waits until an object with that name exists

NAME matches the accessible name exactly; '*' at its end matches a prefix. Showing objects are
preferred over hidden ones, so a menu item is found whatever menu holds it. Exit 1 when nothing
matches."""
import sys
import time

import pyatspi

APP = "korvel"


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == APP:
            return app
    return None


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def matches(node, name, role):
    if role and node.getRoleName() != role:
        return False
    if name.endswith("*"):
        return (node.name or "").startswith(name[:-1])
    return node.name == name


def find(name, role=None):
    app = application()
    if app is None:
        return None
    found = [n for n, _ in walk(app) if matches(n, name, role)]
    showing = [n for n in found if n.getState().contains(pyatspi.STATE_SHOWING)]
    return (showing or found or [None])[0]


def actions(node):
    try:
        act = node.queryAction()
        return act, [act.getName(i) for i in range(act.nActions)]
    except NotImplementedError:
        return None, []


def states(node):
    wanted = {pyatspi.STATE_ENABLED: "enabled", pyatspi.STATE_CHECKED: "checked",
              pyatspi.STATE_FOCUSED: "focused", pyatspi.STATE_SELECTED: "selected",
              pyatspi.STATE_SHOWING: "showing"}
    s = node.getState()
    return [label for state, label in wanted.items() if s.contains(state)]


def main(argv):
    role = None
    if "--role" in argv:
        i = argv.index("--role")
        role = argv[i + 1]
        del argv[i:i + 2]
    if not argv:
        print(__doc__)
        return 64
    command, args = argv[0], argv[1:]
    if command == "tree":
        limit = int(args[0]) if args else 99
        app = application()
        if app is None:
            print("korvel is not on the accessibility bus", file=sys.stderr)
            return 1
        for node, depth in walk(app):
            if depth <= limit:
                print("  " * depth + f"{node.getRoleName()} {node.name!r} {actions(node)[1]} {states(node)}")
        return 0
    if command == "wait":
        deadline = time.time() + (float(args[1]) if len(args) > 1 else 20)
        while time.time() < deadline:
            if find(args[0], role) is not None:
                return 0
            time.sleep(0.2)
        return 1
    node = find(args[0], role) if args else None
    if node is None:
        print(f"nothing named {args[0] if args else ''!r}", file=sys.stderr)
        return 1
    if command == "do":
        act, names = actions(node)
        if act is None or not names:
            print(f"{node.name!r} has no action", file=sys.stderr)
            return 1
        wanted = args[1] if len(args) > 1 else names[0]
        if wanted not in names:
            print(f"{node.name!r} has no action {wanted!r}; it has {names}", file=sys.stderr)
            return 1
        act.doAction(names.index(wanted))
        return 0
    if command == "text":
        text = node.queryText()
        print(text.getText(0, -1))
        return 0
    if command == "type":
        node.queryEditableText().setTextContents(args[1])
        return 0
    print(__doc__)
    return 64


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
