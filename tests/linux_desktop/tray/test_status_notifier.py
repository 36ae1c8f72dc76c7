"""The tray icon as a status-notifier item, on a private session bus with a minimal
StatusNotifierWatcher: it registers, shows the program, its menu has the six commands
in order, clicks and activation run them, and it goes when withdrawn."""
import os
import sys
import unittest

from gi.repository import Gio, GLib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from desktop_session import TRAY_MENUS, Session, wait_for  # noqa: E402

HOST = os.environ["TRAY_HOST"]
ART = os.environ["ART_DIR"]
WATCHER = os.path.join(os.path.dirname(__file__), "fake_watcher.py")

TITLES = {"zorvane": "Zorvane", "quellum": "Tessivar"}


class StatusNotifierTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.address = self.session.start_bus()
        self.bus = self.session.connect_bus(self)

    def start_watcher(self):
        watcher = self.session.start([sys.executable, WATCHER, self.address], stdin=True)
        watcher.out.until("ready")
        return watcher

    def start_host(self, program="zorvane"):
        return self.session.start([HOST, program, ART], stdin=True)

    def registered_item(self, watcher, host):
        line = watcher.out.until("registered ")
        service = line.split(" ", 1)[1]
        self.assertEqual(service, f"org.kde.StatusNotifierItem-{host.pid}-1")
        host.out.until("placed StatusNotifierItem")
        return service

    def call(self, service, path, interface, method, args, reply=None):
        return self.bus.call_sync(service, path, interface, method, args,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, 10000, None)

    def item_property(self, service, name):
        return self.call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", name)), "(v)").unpack()[0]

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", GLib.Variant("(s)", (name,)), "(b)").unpack()[0]

    def test_the_item_registers_and_shows_the_program_and_its_icon(self):
        for program in ("zorvane", "quellum"):
            with self.subTest(program):
                watcher = self.start_watcher()
                host = self.start_host(program)
                service = self.registered_item(watcher, host)
                self.assertEqual(self.item_property(service, "Id"), program)
                self.assertEqual(self.item_property(service, "Title"), TITLES[program])
                self.assertEqual(self.item_property(service, "Status"), "Active")
                self.assertEqual(self.item_property(service, "Category"), "ApplicationStatus")
                self.assertEqual(self.item_property(service, "Menu"), "/MenuBar")
                self.assertFalse(self.item_property(service, "ItemIsMenu"))
                self.assertEqual(self.item_property(service, "ToolTip")[2], TITLES[program])
                pixmaps = self.item_property(service, "IconPixmap")
                self.assertEqual([(w, h) for w, h, _ in pixmaps],
                                 [(s, s) for s in (16, 22, 24, 32, 48, 64, 128)])
                for width, height, data in pixmaps:
                    self.assertEqual(len(data), width * height * 4)
                    # A, R, G, B per pixel: the corners are clear, the middle is not.
                    self.assertEqual(bytes(data[0:4]), b"\0\0\0\0")
                    middle = ((height // 2) * width + width // 2) * 4
                    self.assertGreater(data[middle], 0)
                self.session.stop(host)
                self.session.stop(watcher)

    def layout(self, service):
        revision, (root, props, children) = self.call(
            service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
            GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))").unpack()
        self.assertEqual(root, 0)
        self.assertEqual(props.get("children-display"), "submenu")
        return children

    def test_the_menu_has_the_six_commands_in_order_with_the_programs_texts(self):
        for program in ("zorvane", "quellum"):
            with self.subTest(program):
                watcher = self.start_watcher()
                host = self.start_host(program)
                service = self.registered_item(watcher, host)
                children = self.layout(service)
                shown = [None if props.get("type") == "separator" else props["label"]
                         for _, props, _ in children]
                self.assertEqual(shown, [e and e[0] for e in TRAY_MENUS[program]])
                self.assertTrue(all(props.get("enabled", True) and props.get("visible", True)
                                    for _, props, _ in children))
                self.assertEqual([grandchildren for _, _, grandchildren in children], [[]] * 8)
                # The same through the other ways a host may ask.
                ids = [item_id for item_id, _, _ in children]
                group = self.call(service, "/MenuBar", "com.canonical.dbusmenu", "GetGroupProperties",
                                  GLib.Variant("(aias)", (ids, ["label"])), "(a(ia{sv}))").unpack()[0]
                self.assertEqual([props.get("label") for _, props in group], [e and e[0] for e in TRAY_MENUS[program]])
                label = self.call(service, "/MenuBar", "com.canonical.dbusmenu", "GetProperty",
                                  GLib.Variant("(is)", (ids[0], "label")), "(v)").unpack()[0]
                self.assertEqual(label, TRAY_MENUS[program][0][0])
                version = self.call(service, "/MenuBar", "org.freedesktop.DBus.Properties", "Get",
                                    GLib.Variant("(ss)", ("com.canonical.dbusmenu", "Version")), "(v)").unpack()[0]
                self.assertEqual(version, 3)
                self.session.stop(host)
                self.session.stop(watcher)

    def test_clicking_each_item_runs_its_command_and_activation_runs_settings(self):
        watcher = self.start_watcher()
        host = self.start_host()
        service = self.registered_item(watcher, host)
        children = self.layout(service)
        for (item_id, props, _), entry in zip(children, TRAY_MENUS["zorvane"]):
            # Hovering runs nothing; the line after it is the click's.
            self.call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                      GLib.Variant("(isvu)", (item_id, "hovered", GLib.Variant("i", 0), 0)))
            self.call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                      GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("i", 0), 0)))
            if entry:
                self.assertEqual(host.out.next(), "command " + entry[1])
        self.assertEqual(host.out.pending(0.2), [], "a separator ran something")
        self.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                  GLib.Variant("(ii)", (10, 10)))
        self.assertEqual(host.out.next(), "command Settings")
        # Several events at once, and an item that does not exist.
        errors = self.call(service, "/MenuBar", "com.canonical.dbusmenu", "EventGroup",
                           GLib.Variant("(a(isvu))", ([(children[7][0], "clicked", GLib.Variant("i", 0), 0),
                                                       (99, "clicked", GLib.Variant("i", 0), 0)],)),
                           "(ai)").unpack()[0]
        self.assertEqual(errors, [99])
        self.assertEqual(host.out.next(), "command Exit")
        with self.assertRaises(GLib.Error):
            self.call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                      GLib.Variant("(isvu)", (99, "clicked", GLib.Variant("i", 0), 0)))

    def test_withdrawing_takes_the_item_off_the_bus_while_the_program_runs(self):
        watcher = self.start_watcher()
        host = self.start_host()
        service = self.registered_item(watcher, host)
        self.assertTrue(self.has_owner(service))
        host.stdin.write(b"withdraw\n")
        host.stdin.flush()
        host.out.until("withdrawn")
        self.assertFalse(self.has_owner(service))
        self.assertEqual(watcher.out.until("unregistered "), "unregistered " + service)
        self.assertIsNone(host.poll(), "the program goes on")

    def test_without_a_watcher_or_tray_it_says_so_once_and_registers_when_a_watcher_comes(self):
        host = self.start_host()
        self.assertEqual(host.out.next(), "no display")
        host.out.until("placed nowhere")
        message = host.err.next()
        self.assertIn("no tray", message)
        watcher = self.start_watcher()
        self.registered_item(watcher, host)
        # The watcher restarts: the item registers again, and nothing is said again.
        self.session.stop(watcher)
        host.out.until("placed nowhere")
        watcher = self.start_watcher()
        self.registered_item(watcher, host)
        self.assertEqual(host.err.pending(0.2), [])
        self.assertIsNone(host.poll())


if __name__ == "__main__":
    unittest.main()
