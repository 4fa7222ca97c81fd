#!/usr/bin/env python3
"""A stand-in for xdg-desktop-portal's Screenshot interface on a private bus.

fake_portal.py MODE PICTURE LOG
  good         answers code 0 with a file:// uri to a fresh copy of PICTURE
  early        the same, but sends the Response before the call returns
  cancelled    answers code 1
  failed       answers code 2
  nouri        answers code 0 without a uri
  missingfile  answers code 0 with a uri to a file that does not exist
  silent       never answers (the client's timeout)
  nointerface  owns the portal's name but exports no Screenshot interface
Each call's parent window and options go to LOG, one JSON object a line. The
process prints "ready" once it owns the name.
"""
import json
import os
import shutil
import sys
import tempfile

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MODE, PICTURE, LOG = sys.argv[1:4]
BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        with open(LOG, "a") as log:
            log.write(json.dumps({"closed": True}) + "\n")


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}",
                         out_signature="o", sender_keyword="sender")
    def Screenshot(self, parent_window, options, sender=None):
        token = str(options.get("handle_token", ""))
        with open(LOG, "a") as log:
            log.write(json.dumps({"parent_window": str(parent_window), "handle_token": token,
                                  "interactive": bool(options.get("interactive", True))}) + "\n")
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        request = Request(self.connection, path)
        if MODE == "silent":
            return dbus.ObjectPath(path)
        code, results = 0, {}
        if MODE in ("good", "early"):
            fd, name = tempfile.mkstemp(prefix="fake-portal-", suffix=".png")
            os.close(fd)
            shutil.copyfile(PICTURE, name)
            results = {"uri": "file://" + name}
        elif MODE == "missingfile":
            results = {"uri": "file:///nonexistent/fake-portal-gone.png"}
        elif MODE == "cancelled":
            code = 1
        elif MODE == "failed":
            code = 2
        answer = lambda: request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
        if MODE == "early":
            answer()  # before this call's own reply leaves
        else:
            GLib.timeout_add(30, lambda: answer() and False)
        return dbus.ObjectPath(path)


class Other(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="", out_signature="u")
    def version(self):
        return 1


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(BUS_NAME, bus)
    obj = Other(bus, PATH) if MODE == "nointerface" else Portal(bus, PATH)
    print("ready", flush=True)
    GLib.MainLoop().run()


main()
