#!/usr/bin/env python3
"""A stand-in for xdg-desktop-portal's Screenshot interface on a private bus.

fake_portal.py MODE PICTURE LOG [SPOOF_URI]
  good         answers code 0 with a file:// uri to a fresh copy of PICTURE
  early        the same, but sends the Response before the call returns
  cancelled    answers code 1
  failed       answers code 2
  denied       answers code 2, as GNOME's portal does once the user denied its
               question, with the permission store holding that "no" for
               every unsandboxed program
  otherdenied  answers code 2 while the store holds "no" for another program
               only and "yes" for the unsandboxed ones
  nouri        answers code 0 without a uri
  missingfile  answers code 0 with a uri to a file that does not exist
  silent       never answers (the client's timeout)
  nointerface  owns the portal's name but exports no Screenshot interface
  otherpath    like good, but the request lives on a path other than the one the
               client can predict from its token, and the answer comes there,
               again every 100 ms until the client took the file
  uri          answers code 0 with PICTURE itself as the uri, whatever it names;
               a FIFO is opened for writing after 10 s, so that a client stuck
               opening it for reading gets free (and shows it was stuck)
  spoofed      another client of the bus first sends a Response naming SPOOF_URI
               to the request's path, then the portal answers as in good
  spoofedonly  the same spoof, and the portal itself never answers
Each call's parent window and options go to LOG, one JSON object a line, and
each answer the path it went to beside the path the client could predict. The
process prints "ready" once it owns the name.
"""
import json
import os
import shutil
import stat
import sys
import tempfile
from urllib.parse import unquote, urlparse

import dbus
import dbus.bus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MODE, PICTURE, LOG = sys.argv[1:4]
SPOOF_URI = sys.argv[4] if len(sys.argv) > 4 else ""
BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"


def log(entry):
    with open(LOG, "a") as f:
        f.write(json.dumps(entry) + "\n")


def copy_of_picture():
    fd, name = tempfile.mkstemp(prefix="fake-portal-", suffix=".png")
    os.close(fd)
    shutil.copyfile(PICTURE, name)
    return name


def release_fifo(path):
    """A reader blocked in open() of a FIFO returns once a writer opens it."""
    try:
        if stat.S_ISFIFO(os.lstat(path).st_mode):
            os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
    except OSError:
        pass  # no reader waiting: the client did not block, as it should not
    return False


class Spoofer:
    """Another client of the bus, with a unique name of its own."""

    def __init__(self):
        self.connection = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])

    def answer(self, path, client):
        # Both as a broadcast and sent straight to the client: a unicast signal
        # reaches the client whatever its match rules say.
        for destination in (None, client):
            message = dbus.lowlevel.SignalMessage(path, "org.freedesktop.portal.Request",
                                                  "Response")
            if destination:
                message.set_destination(destination)
            message.append(dbus.UInt32(0), dbus.Dictionary({"uri": SPOOF_URI}, signature="sv"),
                           signature="ua{sv}")
            self.connection.send_message(message)
        self.connection.flush()
        log({"spoofed": path})


SPOOFER = None


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        log({"closed": True})


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}",
                         out_signature="o", sender_keyword="sender")
    def Screenshot(self, parent_window, options, sender=None):
        token = str(options.get("handle_token", ""))
        log({"parent_window": str(parent_window), "handle_token": token,
             "interactive": bool(options.get("interactive", True))})
        predicted = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        path = predicted
        if MODE == "otherpath":
            path = "%s/request/%s/other_%s" % (PATH, sender[1:].replace(".", "_"), token)
        request = Request(self.connection, path)
        if MODE in ("spoofed", "spoofedonly"):
            SPOOFER.answer(predicted, sender)  # before the real answer, before the reply
        if MODE in ("silent", "spoofedonly"):
            return dbus.ObjectPath(path)
        code, results = 0, {}
        if MODE in ("good", "early", "spoofed"):
            results = {"uri": "file://" + copy_of_picture()}
        elif MODE == "otherpath":
            name = copy_of_picture()
            results = {"uri": "file://" + name}
        elif MODE == "uri":
            results = {"uri": PICTURE}
            named = urlparse(PICTURE)
            if named.scheme == "file":
                GLib.timeout_add(10000, release_fifo, unquote(named.path))
        elif MODE == "missingfile":
            results = {"uri": "file:///nonexistent/fake-portal-gone.png"}
        elif MODE == "cancelled":
            code = 1
        elif MODE in ("failed", "denied", "otherdenied"):
            code = 2

        def answer():
            # logged first: a client that has the answer finds it in the log
            log({"answered_on": path, "predicted": predicted})
            request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))

        if MODE == "early":
            answer()  # before this call's own reply leaves
        elif MODE == "otherpath":
            # The client can subscribe to this path only once the reply reached it:
            # answer until it took the file, or give up after 15 s.
            rounds = [150]

            def again():
                rounds[0] -= 1
                if not os.path.exists(name) or rounds[0] < 0:
                    return False
                answer()
                return True

            GLib.timeout_add(100, again)
        else:
            GLib.timeout_add(30, lambda: answer() and False)
        return dbus.ObjectPath(path)


class PermissionStore(dbus.service.Object):
    """The screenshot table as GNOME's portal leaves it after a Deny."""

    @dbus.service.method("org.freedesktop.impl.portal.PermissionStore", in_signature="ss",
                         out_signature="a{sas}v")
    def Lookup(self, table, id):
        answers = {"": ["no"]} if MODE == "denied" else {"org.example.Other": ["no"], "": ["yes"]}
        if (table, id) != ("screenshot", "screenshot"):
            raise dbus.exceptions.DBusException("no such entry",
                                                name="org.freedesktop.portal.Error.NotFound")
        return (dbus.Dictionary(answers, signature="sas"), dbus.Byte(0, variant_level=1))


class Other(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="", out_signature="u")
    def version(self):
        return 1


def main():
    global SPOOFER
    DBusGMainLoop(set_as_default=True)
    SPOOFER = Spoofer()
    bus = dbus.SessionBus()
    name = dbus.service.BusName(BUS_NAME, bus)
    obj = Other(bus, PATH) if MODE == "nointerface" else Portal(bus, PATH)
    if MODE in ("denied", "otherdenied"):
        store_name = dbus.service.BusName("org.freedesktop.impl.portal.PermissionStore", bus)
        store = PermissionStore(bus, "/org/freedesktop/impl/portal/PermissionStore")
    print("ready", flush=True)
    GLib.MainLoop().run()


main()
