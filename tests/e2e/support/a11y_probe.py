#!/usr/bin/python3
"""What a screen reader finds of the running program, through the accessibility bus (pyatspi).

  a11y_probe.py tree               checks the frame, the ruler, the caption box and the list
  a11y_probe.py act NAME ACTION    does ACTION of the first control whose name starts with NAME
  a11y_probe.py value              prints the ruler's value in seconds
  a11y_probe.py description        prints the ruler's description
  a11y_probe.py focus NAME         gives the control named NAME the keyboard focus
  a11y_probe.py entry ROW          prints the entry's name and actions, then does its first action

Exits 1 with a line on stderr when what it looks for is not there.
"""
import sys
import time

import pyatspi


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def application():
    # The program registers with the bus a moment after its window shows.
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "tonewell":
                return app
        time.sleep(0.1)
    fail("the program never showed itself on the accessibility bus")


def frame():
    app = application()
    for child in app:
        if child.getRoleName() == "frame":
            return child
    fail("no frame among the program's windows: " + ", ".join(c.getRoleName() for c in app))


def find(root, test):
    if test(root):
        return root
    for child in root:
        found = find(child, test)
        if found is not None:
            return found
    return None


def named(prefix):
    found = find(frame(), lambda a: a.name.startswith(prefix))
    if found is None:
        fail("no control named " + prefix)
    return found


def ruler():
    found = find(frame(), lambda a: a.getRoleName() == "slider")
    if found is None:
        fail("the ruler is no slider")
    return found


def expect(what, actual, wanted):
    if actual != wanted:
        fail(f"{what}: {actual!r}, not {wanted!r}")
    print(f"ok: {what} {actual!r}")


def tree():
    f = frame()
    expect("frame's name", f.name, "ToneWell")
    r = ruler()
    expect("ruler's name", r.name, "Ruler")
    value = r.queryValue()
    # The demo disc: 119 s long, standing at track 1's start, 2 s in.
    expect("ruler's maximum", value.maximumValue, 119.0)
    expect("ruler's value", value.currentValue, 2.0)
    expect("ruler's description", r.description, "[01] 00:00; start mark [01] 00:00.0, end mark [04] 00:31.0")
    box = find(f, lambda a: a.getRoleName() == "text" and a.name == "Caption")
    if box is None:
        fail("no text box named Caption")
    print("ok: caption box named Caption")
    lst = find(f, lambda a: a.getRoleName() == "list")
    if lst is None:
        fail("no list")
    expect("list's name", lst.name, "Edit list")


def act(prefix, action):
    control = named(prefix)
    actions = control.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail(f"{control.name!r} has no action {action!r}, only {names}")
    actions.doAction(names.index(action))
    print(f"ok: {control.name!r} did {action!r}")


def focus(prefix):
    control = named(prefix)
    if not control.queryComponent().grabFocus():
        fail(f"{control.name!r} took no focus")
    for _ in range(30):
        if control.getState().contains(pyatspi.STATE_FOCUSED):
            print(f"ok: {control.name!r} has the focus")
            return
        time.sleep(0.1)
    fail(f"{control.name!r} never said it had the focus")


def entry(row):
    lst = find(frame(), lambda a: a.getRoleName() == "list")
    if lst is None or lst.childCount <= row:
        fail(f"the list has no entry {row}")
    item = lst.getChildAtIndex(row)
    actions = item.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    print(f"{item.getRoleName()}|{item.name}|{','.join(names)}")
    actions.doAction(0)


def main(args):
    if args[:1] == ["tree"]:
        tree()
    elif args[:1] == ["act"] and len(args) == 3:
        act(args[1], args[2])
    elif args[:1] == ["value"]:
        print(ruler().queryValue().currentValue)
    elif args[:1] == ["description"]:
        print(ruler().description)
    elif args[:1] == ["focus"] and len(args) == 2:
        focus(args[1])
    elif args[:1] == ["entry"] and len(args) == 2:
        entry(int(args[1]))
    else:
        fail("usage: " + __doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
