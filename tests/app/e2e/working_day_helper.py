#!/usr/bin/python3
# Helpers for the working-day test on the private session bus:
#   working_day_helper.py click LABEL...   opens the program's tray menu over its
#       StatusNotifierItem (dbusmenu; the service in MVT_SNI_SERVICE) along the labels and clicks the last one
#   working_day_helper.py tooltip          prints the item's tooltip title and text
#   working_day_helper.py player LOG       a stand-in media player (MPRIS) that is
#       playing; it writes each Play and Pause it is asked for to LOG
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PLAYER = "org.mpris.MediaPlayer2.Player"
PROPS = "org.freedesktop.DBus.Properties"


def item_service(bus):
    if os.environ.get("MVT_SNI_SERVICE"):
        return os.environ["MVT_SNI_SERVICE"]
    names = [n for n in bus.list_names() if str(n).startswith(ITEM + "-")]
    if not names:
        sys.exit("no StatusNotifierItem on the bus")
    return names[0]


def click(labels):
    bus = dbus.SessionBus()
    service = item_service(bus)
    item = bus.get_object(service, "/StatusNotifierItem")
    path = item.Get(ITEM, "Menu", dbus_interface=PROPS)
    menu = dbus.Interface(bus.get_object(service, path), MENU)
    node_id = 0
    for label in labels:
        menu.AboutToShow(node_id)
        _, layout = menu.GetLayout(node_id, -1, [])
        found = None
        for child in layout[2]:
            cid, props = child[0], child[1]
            if str(props.get("label", "")).replace("_", "") == label:
                found = cid
        if found is None:
            known = [str(c[1].get("label", "")) for c in layout[2]]
            sys.exit("no entry %r in %s" % (label, known))
        node_id = found
    menu.Event(node_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))


def tooltip():
    bus = dbus.SessionBus()
    item = bus.get_object(item_service(bus), "/StatusNotifierItem")
    tip = item.Get(ITEM, "ToolTip", dbus_interface=PROPS)
    print("%s\n%s" % (tip[2], tip[3]))


class Player(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/mpris/MediaPlayer2")
        self.log = log
        self.status = "Playing"

    def note(self, what):
        with open(self.log, "a") as f:
            f.write(what + "\n")

    @dbus.service.method(PLAYER)
    def Pause(self):
        self.status = "Paused"
        self.note("Pause")

    @dbus.service.method(PLAYER)
    def Play(self):
        self.status = "Playing"
        self.note("Play")

    @dbus.service.method(PLAYER)
    def PlayPause(self):
        self.status = "Paused" if self.status == "Playing" else "Playing"
        self.note("PlayPause")

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if name == "PlaybackStatus":
            return self.status
        if name in ("CanPause", "CanPlay", "CanControl"):
            return True
        raise dbus.exceptions.DBusException("org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"PlaybackStatus": self.status, "CanPause": True, "CanPlay": True}


def player(log):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keep = Player(bus, log)
    name = dbus.service.BusName("org.mpris.MediaPlayer2.standin", bus)
    print("playing", flush=True)
    GLib.MainLoop().run()
    del keep, name


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "click":
        click(sys.argv[2:])
    elif len(sys.argv) == 2 and sys.argv[1] == "tooltip":
        tooltip()
    elif len(sys.argv) == 3 and sys.argv[1] == "player":
        player(sys.argv[2])
    else:
        sys.exit("usage: working_day_helper.py click LABEL... | tooltip | player LOG")
