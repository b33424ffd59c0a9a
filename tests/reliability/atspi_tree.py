#!/usr/bin/python3
"""Reads the program's accessibility tree over AT-SPI, as a screen reader
does: the main window, then each dialog opened through its menu item, then
the status window. Writes the tree of each as text and fails on a control
or a state picture with no name, on two controls of a window that share a
name, and on the names the windows must show.

    atspi_tree.py PID DUMP_FILE
    atspi_tree.py PID --press MENU ITEM   (used by the above)
"""
import subprocess
import sys
import time

import pyatspi

pid, dump_path = int(sys.argv[1]), sys.argv[2]
pressing = dump_path == "--press"

# Roles a user reaches or reads for itself; their items (a list's, a tree's
# rows) are named by what they show.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_IMAGE,
}
# Parts of a composite control, named by it.
COMPOSITES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
              pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_SCROLL_PANE,
              pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU}

# Names each window must show, by its title's start.
EXPECTED = {
    "Pixlo -": [(pyatspi.ROLE_IMAGE, "Run: stopped"), (pyatspi.ROLE_IMAGE, "Snap: ready"),
              (pyatspi.ROLE_IMAGE, "Picture"), (pyatspi.ROLE_TEXT, "Start time:"),
              (pyatspi.ROLE_TEXT, "Stop time:"), (pyatspi.ROLE_MENU_ITEM, "Status Window")],
    "Adjustments": [(pyatspi.ROLE_SCROLL_BAR, n) for n in (
        "Brightness", "Contrast", "Picture", "Sharpness", "Color", "Hue", "Red", "Green",
        "Blue")] + [(pyatspi.ROLE_COMBO_BOX, "Colors:")],
    "Set J-PEG Quality": [(pyatspi.ROLE_SCROLL_BAR, "J-PEG Quality (40-100)")],
    "Set Interval": [(pyatspi.ROLE_TEXT, "Interval in Seconds:")],
    "Set FileName": [(pyatspi.ROLE_TEXT, "Start Counter At"), (pyatspi.ROLE_COMBO_BOX, "Drive"),
                     (pyatspi.ROLE_TREE, "Directory")],
    "Set Snappy Printer Port": [
        (pyatspi.ROLE_COMBO_BOX, "Select Printer Port Snappy is Connected to:")],
    "PIXLO": [(pyatspi.ROLE_IMAGE, "Run: stopped")],
}

faults = []


def wait_for(what, test, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = test()
        except Exception:  # the tree changes under the reader
            found = None
        if found:
            return found
        time.sleep(0.1)
    sys.exit("FAIL: " + what)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def windows(app):
    return [w for w in app if w is not None and showing(w)]


def is_main(window):
    return window.name.startswith("Pixlo - ")


def others(app):
    """The showing windows but the main window, whose caption changes."""
    return {w.name for w in windows(app) if not is_main(w)}


def called_by(node):
    """A list box's name is the entry it shows: it is called by the caption
    that labels it, or else by its description."""
    if node.getRole() != pyatspi.ROLE_COMBO_BOX:
        return node.name.strip()
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name.strip()
    return node.description.strip()


# Their rows are the data they show (a directory tree's files), not controls.
ROWS_OF_DATA = {pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST}


def walk(node, depth=0, inside_composite=False):
    yield node, depth, inside_composite
    if node.getRole() in ROWS_OF_DATA:
        return
    inner = inside_composite or node.getRole() in COMPOSITES
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1, inner)


def read_window(window):
    title = window.name
    dump.write("== %s (%s)\n" % (title, window.getRoleName()))
    seen = {}
    names = set()
    for node, depth, inside in walk(window):
        role, name = node.getRole(), called_by(node)
        names.add((role, name))
        states = " showing" if showing(node) else ""
        shown = name if name == node.name.strip() else "%s' called '%s" % (node.name, name)
        dump.write("%s%s '%s'%s\n" % ("  " * depth, node.getRoleName(), shown, states))
        if depth == 0 or inside or role not in CONTROLS:
            continue
        if not name:
            faults.append("%s: an unnamed %s" % (title, node.getRoleName()))
        elif name in seen:
            faults.append("%s: two controls named '%s' (%s, %s)"
                          % (title, name, seen[name], node.getRoleName()))
        else:
            seen[name] = node.getRoleName()
    for prefix, expected in EXPECTED.items():
        if title == prefix or title.startswith(prefix + " "):
            for role, name in expected:
                if (role, name) not in names:
                    faults.append("%s: no %s named '%s'" % (title, str(role), name))
    dump.write("\n")


def menu_item(app, main, *path):
    node = main
    for name in path:
        node = next(n for n, _, _ in walk(node)
                    if n.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)
                    and n.name.replace("&", "") == name)
    return node


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, n in enumerate(names) if n.lower() in ("press", "click")), 0)
    action.doAction(index)


app = wait_for("the program never appeared on the accessibility bus", application)
main = wait_for("no main window", lambda: next(
    (w for w in windows(app) if is_main(w)), None))
if pressing:
    # A menu item that opens a modal dialog answers only once the dialog is
    # closed: the press runs in a process of its own that waits for that.
    press(menu_item(app, main, *sys.argv[3:]))
    sys.exit(0)


def press_menu_item(*path):
    return subprocess.Popen([sys.executable, __file__, str(pid), "--press", *path],
                            stderr=subprocess.DEVNULL)


dump = open(dump_path, "w")
read_window(main)

# Each dialog through its menu item, read, then cancelled. JPEG quality is
# for JPEG pictures only.
press_menu_item("File type", "JPG (aka J-Peg)").wait()
for path in (("File", "Set FileName"), ("Options", "Interval"), ("Options", "JPeg Quality"),
             ("Options", "Image Adjustments"), ("Options", "Printer Port Setting"),
             ("Help/About", "About!"), ("Help/About", 'Read "PIXLO.TXT"')):
    before = others(app)
    presser = press_menu_item(*path)
    dialog = wait_for("%s opened no window" % " / ".join(path), lambda: next(
        (w for w in windows(app) if not is_main(w) and w.name not in before), None))
    read_window(dialog)
    closer = next((n for n, _, _ in walk(dialog)
                   if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_MENU_ITEM)
                   and n.name.replace("&", "").upper() in ("CANCEL", "CLOSE")), None) or next(
        n for n, _, _ in walk(dialog)
        if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK")
    press(closer)
    wait_for("%s: the dialog did not close" % " / ".join(path), lambda: others(app) == before)
    presser.wait()

# The status window, from its menu item.
try:
    menu_item(app, main, "Options", "Status Window")
except StopIteration:
    faults.append("no menu item opens the status window")
else:
    press_menu_item("Options", "Status Window").wait()
    status = wait_for("the status window did not open", lambda: next(
        (w for w in windows(app) if w.name == "PIXLO"), None))
    read_window(status)

dump.close()
if faults:
    print("FAIL:\n" + "\n".join(faults))
    sys.exit(1)
print("PASS: every control and state picture is named, once per window")
