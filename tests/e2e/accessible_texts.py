# Prints every name and text of Markora's accessible objects, one a line, as a
# screen reader reads them over the session's accessibility bus (AT-SPI).
# Exits 1 when part of the tree could not be read (what was read is printed),
# 2 when no program named Markora is on the bus; the reasons go to stderr.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

# The library's own limits, 0.8 s a call and 15 s for a program that has just
# started, end reads on a loaded machine that would have been answered: a
# call waits up to 10 s here, also for a new program.
Atspi.set_timeout(10000, -1)

complete = True


def note_gap(what, error):
    global complete
    complete = False
    print(f"accessible_texts: {what}: {error.message}", file=sys.stderr)


def walk(obj, depth=0):
    if obj is None or depth > 40:
        return
    try:
        name = obj.get_name()
        count = obj.get_child_count()
    except GLib.Error as error:
        # A window that closed meanwhile, or a call that timed out: the rest
        # of the tree is read all the same.
        note_gap("an object", error)
        return
    if name:
        print(name)
    for i in range(count):
        try:
            child = obj.get_child_at_index(i)
        except GLib.Error as error:
            note_gap(f"child {i} of {name or 'an object'}", error)
            continue
        walk(child, depth + 1)


found = False
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    try:
        app = desktop.get_child_at_index(i)
        app_name = app.get_name() if app is not None else ""
    except GLib.Error as error:
        note_gap(f"program {i}", error)
        continue
    if (app_name or "").lower() == "markora":
        found = True
        walk(app)
if not found:
    print("accessible_texts: no program named Markora on the accessibility bus", file=sys.stderr)
    sys.exit(2)
sys.exit(0 if complete else 1)
