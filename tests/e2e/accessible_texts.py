# Prints every name and text of Markora's accessible objects, one a line, as a
# screen reader reads them over the session's accessibility bus (AT-SPI).
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi


def walk(obj, depth=0):
    if obj is None or depth > 40:
        return
    name = obj.get_name()
    if name:
        print(name)
    for i in range(obj.get_child_count()):
        walk(obj.get_child_at_index(i), depth + 1)


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and (app.get_name() or "").lower() == "markora":
        walk(app)
