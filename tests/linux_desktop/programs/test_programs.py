"""The real zorvane and quellum on a private Xvfb and session bus with a minimal
StatusNotifierWatcher: the tray item registers, its menu has the six commands and they
act, activation shows the settings window, and the program ends by its own paths with
its settings saved: Exit with 255, an end signal with 0."""
import configparser
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import unittest

from gi.repository import Gio, GLib
from Xlib import X, Xatom, display
from Xlib.protocol import event as xevent

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from desktop_session import (TRAY_MENUS, WAIT, Session, keyboard_grabbed, selection_owned, settled,  # noqa: E402
                             wait_for, xwininfo)

PROGRAMS = os.environ["PROGRAM_DIR"]
WATCHER = os.path.join(HERE, "..", "tray", "fake_watcher.py")
VALIDATE = os.environ.get("DESKTOP_FILE_VALIDATE", "desktop-file-validate")
LAUNCHERS = os.environ.get("LAUNCHER_DIR")  # the build's launchers, when it makes them
SESSION_MANAGER = os.environ.get("SESSION_MANAGER_FAKE")
DBUS_SESSION_MANAGER = os.path.join(HERE, "..", "session", "fake_dbus_session_manager.py")

# Labels in order (None: a separator), start count, settings window title.
PROGRAM = {name: ([entry and entry[0] for entry in TRAY_MENUS[name]], count, title)
           for name, count, title in (("zorvane", 2, "Zorvane 1.0"), ("quellum", 5, "Quellum 1.3"))}
SETTINGS, ADD_ONE, ADD_FIVE, CLOSE_ALL, ABOUT, EXIT = 0, 2, 3, 4, 6, 7


class Program:
    """One program under test, seen through its tray item and its windows."""

    def __init__(self, test, name, *args):
        self.test, self.name = test, name
        self.process = test.session.start([os.path.join(PROGRAMS, name), *args])
        self.service = None

    def registered(self):
        line = self.test.watcher.out.until("registered ")
        self.service = line.split(" ", 1)[1]
        self.test.assertRegex(self.service, rf"^org\.kde\.StatusNotifierItem-{self.process.pid}-\d+$")
        return self.service

    def menu(self):
        _, (_, _, children) = self.test.call(self.service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                             GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))").unpack()
        return children

    def click(self, index):
        item_id = self.menu()[index][0]
        self.test.call(self.service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                       GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("i", 0), 0)))

    def activate(self):
        self.test.call(self.service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                       GLib.Variant("(ii)", (10, 10)))

    def top_levels(self):
        x = self.test.x
        for w in x.screen().root.query_tree().children:
            try:
                pid = w.get_full_property(x.intern_atom("_NET_WM_PID"), Xatom.CARDINAL)
                if pid and pid.value[0] == self.process.pid:
                    yield w
            except Exception:  # a window that went meanwhile
                continue

    def creatures(self):
        """The program's own count of its creatures (the count query's answer)."""
        x = self.test.x
        # GTK's hidden leader window has the pid and class too; ours has the caption.
        caption = PROGRAM[self.name][2]
        control = wait_for(lambda: next((w for w in self.top_levels() if w.get_attributes().win_class == X.InputOnly
                                         and w.get_wm_name() == caption), None),
                           "the control window")
        self.test.serial += 1
        serial = self.test.serial
        control.send_event(xevent.ClientMessage(window=control, client_type=x.intern_atom("_COMPANION_QUERY"),
                                                data=(32, [serial, 0, 0, 0, 0])), event_mask=0)
        x.flush()

        def answer():
            p = control.get_full_property(x.intern_atom("_COMPANION_COUNTS"), Xatom.CARDINAL)
            return p.value if p is not None and p.value[0] == serial else None

        return wait_for(answer, "the count query's answer")[1]

    def wait_creatures(self, count):
        wait_for(lambda: self.creatures() == count, f"{count} creatures")

    def settings_window(self):
        """The settings window when it is mapped, else None."""
        title = PROGRAM[self.name][2].encode()
        for w in self.top_levels():
            try:
                attributes = w.get_attributes()
                if (w.get_wm_name() in (title, title.decode()) and attributes.win_class == X.InputOutput
                        and attributes.map_state == X.IsViewable):
                    return w
            except Exception:
                continue
        return None

    def wait_exit(self, timeout=WAIT):
        return self.process.wait(timeout)


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.start_xvfb()
        self.address = self.session.start_bus()
        self.bus = self.session.connect_bus(self)
        self.x = display.Display(self.session.env["DISPLAY"])
        self.addCleanup(self.x.close)
        self.serial = 0
        self.config = os.path.join(self.session.folder, "config")
        self.session.env["XDG_CONFIG_HOME"] = self.config
        self.watcher = self.session.start([sys.executable, WATCHER, self.address], stdin=True)
        self.watcher.out.until("ready")

    def call(self, service, path, interface, method, args, reply=None):
        return self.bus.call_sync(service, path, interface, method, args,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, 10000, None)

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", GLib.Variant("(s)", (name,)), "(b)").unpack()[0]

    def settings_path(self, name):
        return os.path.join(self.config, name, "settings.ini")

    def autostart_path(self, name):
        return os.path.join(self.config, "autostart", name + ".desktop")

    def stored(self, name):
        parser = configparser.ConfigParser()
        parser.optionxform = str
        with open(self.settings_path(name), encoding="utf-8") as f:
            parser.read_file(f)
        return dict(parser["Settings"])

    def write_settings(self, name, text):
        os.makedirs(os.path.dirname(self.settings_path(name)), exist_ok=True)
        with open(self.settings_path(name), "w", encoding="utf-8") as f:
            f.write(text)

    def valid_desktop_entry(self, path):
        """The entry at path, once desktop-file-validate finds nothing to say of it."""
        result = subprocess.run([VALIDATE, path], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        with open(path, encoding="utf-8") as f:
            entry.read_file(f)
        return entry

    def assert_valid_autostart_entry(self, name):
        path = self.autostart_path(name)
        entry = self.valid_desktop_entry(path)
        exec_value = entry["Desktop Entry"]["Exec"]
        self.assertTrue(exec_value.startswith('"') and exec_value.endswith('"'), exec_value)
        self.assertEqual(shlex.split(exec_value), [os.path.realpath(os.path.join(PROGRAMS, name))])

    def test_the_menu_has_the_six_commands_which_act_and_exit_ends_with_255_and_saves(self):
        for name, (labels, count, _) in PROGRAM.items():
            with self.subTest(name):
                program = Program(self, name)
                program.registered()
                children = program.menu()
                self.assertEqual([None if p.get("type") == "separator" else p.get("label") for _, p, _ in children],
                                 labels)
                self.assertEqual([p.get("toggle-type", "") for _, p, _ in children], [""] * 8)
                program.wait_creatures(count)
                program.click(ADD_ONE)
                program.wait_creatures(count + 1)
                program.click(ADD_FIVE)
                program.wait_creatures(count + 6)
                program.click(CLOSE_ALL)
                program.wait_creatures(0)
                program.click(ADD_ONE)
                program.wait_creatures(1)
                program.click(EXIT)
                self.assertEqual(program.wait_exit(), 255)
                self.assertEqual(self.stored(name), {"OnTop": "1", "Startup": "1", "Flies": str(count)})
                self.assert_valid_autostart_entry(name)
                self.assertEqual(self.watcher.out.until("unregistered "), "unregistered " + program.service)
                self.assertEqual(program.process.err.pending(), [])

    def test_activate_shows_the_settings_window_about_opens_the_home_page_and_closing_it_ends_with_0(self):
        # A desktop of the test's own whose default browser only notes the address.
        data = os.path.join(self.session.folder, "data")
        os.makedirs(os.path.join(data, "applications"))
        os.makedirs(self.config)
        opened = os.path.join(self.session.folder, "opened")
        browser = os.path.join(self.session.folder, "browser")
        with open(browser, "w") as f:
            f.write(f"#!/bin/sh\necho \"$1\" >> '{opened}'\n")
        os.chmod(browser, 0o755)
        with open(os.path.join(data, "applications", "test-browser.desktop"), "w") as f:
            f.write(f"[Desktop Entry]\nType=Application\nName=Test browser\nExec={browser} %u\n"
                    "MimeType=x-scheme-handler/https;\n")
        with open(os.path.join(self.config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n")
        self.session.env["XDG_DATA_HOME"] = data

        program = Program(self, "zorvane")
        program.registered()
        program.wait_creatures(2)
        self.assertIsNone(program.settings_window())
        program.activate()
        window = wait_for(program.settings_window, "the settings window")
        program.click(SETTINGS)  # shown already: it stays, and only one
        # Handled once a later call on the same bus is answered; what it asked of the X
        # server is there once a later X round trip through the program is answered.
        program.menu()
        program.creatures()
        title = PROGRAM["zorvane"][2]
        windows = [w.id for w in program.top_levels()
                   if w.get_attributes().win_class == X.InputOutput and w.get_wm_name() in (title, title.encode())]
        self.assertEqual(windows, [window.id], "one settings window")
        self.assertIsNotNone(program.settings_window())
        program.click(ABOUT)
        def address():
            if os.path.exists(opened):
                with open(opened) as f:
                    return f.read().strip()
            return None

        address = wait_for(address, "the browser")
        self.assertTrue(address.startswith("https://") and address.endswith("/"), address)
        self.assertIsNone(program.process.poll())
        # The window manager's close of the settings window ends the program as an end
        # signal does (the window is the program's main window, as on Windows).
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        window.send_event(xevent.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [self.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime,
                                                          0, 0, 0])), event_mask=0)
        self.x.flush()
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(self.stored("zorvane"), {"OnTop": "1", "Startup": "1", "Flies": "2"})

    def test_an_end_signal_saves_mends_a_bad_value_removes_autostart_and_ends_with_0(self):
        # With --count the start differs for this run only: the stored count stays.
        for sig, args, creatures in ((signal.SIGTERM, [], 5), (signal.SIGINT, ["--count", "3"], 3)):
            with self.subTest(signal.Signals(sig).name):
                # Stored: not on top, no autostart, a count that cannot be read; an
                # autostart entry left from before.
                self.write_settings("quellum", "[Settings]\nOnTop=0\nStartup=0\nFlies=many\n")
                os.makedirs(os.path.dirname(self.autostart_path("quellum")), exist_ok=True)
                with open(self.autostart_path("quellum"), "w") as f:
                    f.write("[Desktop Entry]\nType=Application\nName=Quellum\nExec=/old/quellum\n")
                program = Program(self, "quellum", *args)
                program.registered()
                program.wait_creatures(creatures)  # without --count, the default stands in for the bad value
                self.assertEqual(program.process.err.until("quellum:"),
                                 "quellum: Invalid data type for 'Flies'")
                os.kill(program.process.pid, sig)
                self.assertEqual(program.wait_exit(), 0)
                self.assertEqual(self.stored("quellum"), {"OnTop": "0", "Startup": "0", "Flies": "5"})
                self.assertFalse(os.path.exists(self.autostart_path("quellum")))
                self.assertEqual(self.watcher.out.until("unregistered "), "unregistered " + program.service)
                self.assertFalse(self.has_owner(program.service))
                self.assertEqual(program.process.err.pending(), [], "reported once")

    def tick_load_on_startup(self, program):
        program.activate()
        window = wait_for(program.settings_window, "the settings window")
        self.session_xdotool("windowfocus", "--sync", window.id)
        # From the window itself: the first Tab reaches "Always on top", the second "Load
        # on startup"; space ticks it; Enter presses OK, which hides the window.
        self.session_xdotool("key", "--delay", "100", "Tab", "Tab", "space", "Return")
        wait_for(lambda: program.settings_window() is None, "OK to hide the window")

    def test_load_on_startup_ticked_in_the_window_leaves_a_valid_autostart_entry(self):
        self.write_settings("zorvane", "[Settings]\nOnTop=1\nStartup=0\nFlies=1\n")
        program = Program(self, "zorvane")
        program.registered()
        program.wait_creatures(1)
        self.tick_load_on_startup(program)
        self.assertFalse(os.path.exists(self.autostart_path("zorvane")), "written at the end, not before")
        program.click(EXIT)
        self.assertEqual(program.wait_exit(), 255)
        self.assertEqual(self.stored("zorvane")["Startup"], "1")
        self.assert_valid_autostart_entry("zorvane")

    def test_an_entry_the_desktop_switched_off_stays_off_until_ticked_in_the_window(self):
        self.write_settings("zorvane", "[Settings]\nOnTop=1\nStartup=1\nFlies=1\n")
        os.makedirs(os.path.dirname(self.autostart_path("zorvane")), exist_ok=True)
        switched_off = ("[Desktop Entry]\nType=Application\nName=Zorvane\nExec=/old/zorvane\n"
                        "X-GNOME-Autostart-enabled=false\nX-GNOME-Autostart-Delay=5\n")
        with open(self.autostart_path("zorvane"), "w") as f:
            f.write(switched_off)
        program = Program(self, "zorvane")
        program.registered()
        program.wait_creatures(1)
        os.kill(program.process.pid, signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(self.stored("zorvane")["Startup"], "0", "shown unticked, saved so")
        with open(self.autostart_path("zorvane")) as f:
            self.assertEqual(f.read(), switched_off)

        program = Program(self, "zorvane")
        program.registered()
        program.wait_creatures(1)
        self.tick_load_on_startup(program)
        program.click(EXIT)
        self.assertEqual(program.wait_exit(), 255)
        self.assertEqual(self.stored("zorvane")["Startup"], "1")
        with open(self.autostart_path("zorvane")) as f:
            entry = f.read()
        self.assertIn("X-GNOME-Autostart-enabled=true\n", entry)
        self.assertIn("X-GNOME-Autostart-Delay=5\n", entry)
        self.assertNotIn("/old/zorvane", entry)
        self.assert_valid_autostart_entry("zorvane")

    def test_a_failed_save_is_reported_and_the_program_goes_on_with_its_tray_item(self):
        # A file where the program's settings folder should be: nothing can be saved.
        os.makedirs(self.config)
        blocker = os.path.join(self.config, "zorvane")
        with open(blocker, "w") as f:
            f.write("not a folder\n")
        program = Program(self, "zorvane")
        program.registered()
        program.wait_creatures(2)
        for end in (lambda: program.click(EXIT), lambda: os.kill(program.process.pid, signal.SIGTERM)):
            end()
            self.assertTrue(program.process.err.until("zorvane:").startswith("zorvane: Failed to set data for 'OnTop'"))
            # The item goes, and comes back so that the program can still be ended.
            self.assertEqual(self.watcher.out.until("unregistered "), "unregistered " + program.service)
            program.registered()
            self.assertIsNone(program.process.poll())
            program.wait_creatures(2)
        os.remove(blocker)
        program.click(EXIT)
        self.assertEqual(program.wait_exit(), 255)
        self.assertEqual(self.stored("zorvane"), {"OnTop": "1", "Startup": "1", "Flies": "2"})

    def test_the_display_going_saves_what_was_set_and_ends_with_0_or_1_when_the_save_fails(self):
        # (what, settings folder blocked, exit code, first words of the second line on stderr)
        for what, blocked, code, said in (("saved", False, 0, None),
                                          ("the save fails", True, 1, "zorvane: Failed to set data for 'OnTop'")):
            with self.subTest(what):
                if blocked:
                    shutil.rmtree(os.path.join(self.config, "zorvane"), ignore_errors=True)
                    os.makedirs(self.config, exist_ok=True)
                    with open(os.path.join(self.config, "zorvane"), "w") as f:
                        f.write("not a folder\n")
                else:
                    self.write_settings("zorvane", "[Settings]\nOnTop=1\nStartup=0\nFlies=1\n")
                program = Program(self, "zorvane")
                program.registered()
                program.wait_creatures(2 if blocked else 1)
                if not blocked:
                    # Changed in the window since the start: Load on startup ticked.
                    program.activate()
                    window = wait_for(program.settings_window, "the settings window")
                    self.session_xdotool("windowfocus", "--sync", window.id)
                    self.session_xdotool("key", "--delay", "100", "Tab", "Tab", "space", "Return")
                    wait_for(lambda: program.settings_window() is None, "OK to hide the window")
                kill_display(self)
                self.assertEqual(program.wait_exit(), code)
                self.assertEqual(program.process.err.next(), "zorvane: the connection to the X display was lost")
                if said:
                    self.assertTrue(program.process.err.next().startswith(said))
                else:
                    self.assertEqual(self.stored("zorvane"), {"OnTop": "1", "Startup": "1", "Flies": "1"})
                    self.assert_valid_autostart_entry("zorvane")
                # The item left the bus, which outlives the display.
                self.assertEqual(self.watcher.out.until("unregistered "), "unregistered " + program.service)
                self.assertEqual(program.process.err.pending(0.2), [])
                # A display of its own for the next case.
                self.session.start_xvfb()
                self.x = display.Display(self.session.env["DISPLAY"])
                self.addCleanup(self.x.close)

    def test_a_later_start_opens_the_running_copys_settings_window_and_ends_with_0(self):
        program = Program(self, "zorvane")
        program.registered()
        program.wait_creatures(2)
        for args, code, said in (([], 0, None),
                                 (["--count", "9"], 0, None),
                                 (["--command", "AddTwo"], 2, "zorvane: --command takes Settings, AddOne")):
            with self.subTest(args=args):
                later = self.session.start([os.path.join(PROGRAMS, "zorvane"), *args])
                self.assertEqual(later.wait(WAIT), code)
                if said:
                    self.assertTrue(later.err.next().startswith(said))
                else:
                    wait_for(program.settings_window, "the running copy's settings window")
                self.assertEqual(later.err.pending(), [])
        # One flock, one tray item.
        self.assertEqual(program.creatures(), 2)
        self.assertEqual(self.watcher.out.pending(0.3), [])
        os.kill(program.process.pid, signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0)

    def test_the_launchers_actions_reach_the_running_copy(self):
        if not LAUNCHERS:
            self.skipTest("the build made no launchers (installer/debian)")
        for name, (labels, count, _) in PROGRAM.items():
            with self.subTest(name):
                path = os.path.join(LAUNCHERS, name, name + ".desktop")
                entry = self.valid_desktop_entry(path)
                ids = entry["Desktop Entry"]["Actions"].rstrip(";").split(";")
                # Named as the tray menu names the commands, About left out.
                self.assertEqual([entry["Desktop Action " + i]["Name"] for i in ids],
                                 [labels[i] for i in (SETTINGS, ADD_ONE, ADD_FIVE, CLOSE_ALL, EXIT)])
                main = shlex.split(entry["Desktop Entry"]["Exec"])

                def options(action):
                    argv = shlex.split(entry["Desktop Action " + action]["Exec"])
                    self.assertEqual(argv[:len(main)], main)
                    return argv[len(main):]

                def run(action):
                    # This build's program in the packaged one's place.
                    return self.session.start([os.path.join(PROGRAMS, name), *options(action)])

                # With no copy running, Exit starts nothing and saves nothing.
                self.assertEqual(run("Exit").wait(WAIT), 0)
                self.assertFalse(os.path.exists(self.settings_path(name)))
                # Add one starts the program, which then adds one.
                program = Program(self, name, *options("AddOne"))
                program.registered()
                program.wait_creatures(count + 1)
                for action, creatures in (("AddFive", count + 6), ("CloseAll", 0), ("AddOne", 1)):
                    self.assertEqual(run(action).wait(WAIT), 0)
                    program.wait_creatures(creatures)
                self.assertIsNone(program.settings_window())
                self.assertEqual(run("Settings").wait(WAIT), 0)
                wait_for(program.settings_window, "the settings window")
                self.assertEqual(run("Exit").wait(WAIT), 0)
                self.assertEqual(program.wait_exit(), 255)
                self.assertEqual(self.stored(name)["Flies"], str(count))
                self.assertEqual(self.watcher.out.until("unregistered "), "unregistered " + program.service)
                self.assertEqual(self.watcher.out.pending(), [], "no item but the first copy's")

    def test_the_session_managers_log_out_saves_ends_with_0_and_a_cancel_brings_the_item_back(self):
        # (manager, its command, what it says on registering, on a yes, on a no, on the end)
        managers = [("on the session bus", [sys.executable, DBUS_SESSION_MANAGER, self.address],
                     ["registered zorvane autostart-7"], "response true",
                     "response false The settings could not be saved", ["unregistered"])]
        if SESSION_MANAGER:
            # Restarted by its own autostart entry, not by the session manager as well.
            managers.append(("XSMP", [SESSION_MANAGER], ["registered", "restart-style 3"], "save-done 1",
                             "save-done 0", ["closed"]))
        for what, command, registered, yes, no, ended in managers:
            with self.subTest(what):
                shutil.rmtree(self.config, ignore_errors=True)
                manager = self.session.start(command, stdin=True)
                env = self.session.env
                env["DESKTOP_AUTOSTART_ID"] = "autostart-7"
                self.addCleanup(env.pop, "DESKTOP_AUTOSTART_ID", None)
                env.pop("SESSION_MANAGER", None)
                if what == "XSMP":
                    env["SESSION_MANAGER"] = manager.out.until("listening ").split(" ", 1)[1]
                else:
                    manager.out.until("ready")

                def ask(question):
                    manager.stdin.write(question.encode() + b"\n")
                    manager.stdin.flush()

                program = Program(self, "zorvane")
                program.registered()
                self.assertEqual([manager.out.next() for _ in registered], registered)
                program.wait_creatures(2)
                # The query: saved, the item withdrawn, still running until the end comes.
                ask("save-shutdown" if what == "XSMP" else "query")
                self.assertEqual(manager.out.next(), yes)
                self.assertEqual(self.stored("zorvane"), {"OnTop": "1", "Startup": "1", "Flies": "2"})
                self.assert_valid_autostart_entry("zorvane")
                self.assertEqual(self.watcher.out.until("unregistered "), "unregistered " + program.service)
                self.assertIsNone(program.process.poll())
                ask("cancel")
                program.registered()
                program.wait_creatures(2)
                # A save that fails answers no, with the error said, and the item stays.
                shutil.rmtree(os.path.join(self.config, "zorvane"))
                with open(os.path.join(self.config, "zorvane"), "w") as f:
                    f.write("not a folder\n")
                ask("save-shutdown" if what == "XSMP" else "query")
                self.assertEqual(manager.out.next(), no)
                self.assertTrue(program.process.err.until("zorvane:").startswith(
                    "zorvane: Failed to set data for 'OnTop'"))
                program.registered()
                os.remove(os.path.join(self.config, "zorvane"))
                if what == "XSMP":
                    ask("save-shutdown")
                    self.assertEqual(manager.out.next(), yes)
                    ask("die")
                else:
                    ask("end")
                    self.assertEqual(manager.out.next(), yes)
                self.assertEqual(program.wait_exit(), 0)
                self.assertEqual([manager.out.next() for _ in ended], ended)
                self.assertEqual(self.stored("zorvane"), {"OnTop": "1", "Startup": "1", "Flies": "2"})
                self.session.stop(manager)

    def session_xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.session.env, check=True, timeout=20)


class NoTrayTest(unittest.TestCase):
    """A session bus with no StatusNotifierWatcher and a display with no system tray, as
    stock GNOME is: the settings window is the way in."""

    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.start_xvfb()
        self.session.start_bus()
        self.session.env["XDG_CONFIG_HOME"] = os.path.join(self.session.folder, "config")
        self.x = display.Display(self.session.env["DISPLAY"])
        self.addCleanup(self.x.close)
        self.serial = 0

    def test_the_settings_window_shows_at_start_and_each_later_start_opens_it_again(self):
        program = Program(self, "quellum")
        self.assertRegex(program.process.err.next(), r"^Quellum: no tray to show the icon in .*; starting it again "
                                                     r"opens its settings window$")
        window = wait_for(program.settings_window, "the settings window at start")
        program.wait_creatures(5)
        # OK hides it; a later start shows it again, and nothing more.
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window.id), "key", "Return"], env=self.session.env,
                       check=True, timeout=20)
        wait_for(lambda: program.settings_window() is None, "OK to hide the window")
        later = self.session.start([os.path.join(PROGRAMS, "quellum")])
        self.assertEqual(later.wait(WAIT), 0)
        wait_for(program.settings_window, "the settings window again")
        self.assertEqual(program.creatures(), 5)
        self.assertEqual(program.process.err.pending(), [], "said once")
        os.kill(program.process.pid, signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0)


def kill_display(test):
    """Kills the session's running X server, as a log-out or a crash takes it; the
    test's own connection to it is closed first, and its cleanup then does nothing."""
    test.x.close()
    test.x.display.close = lambda: None
    server = [p for p in test.session._processes if p.args[0] == "Xvfb" and p.poll() is None][-1]
    server.kill()
    server.wait()


class SystemTrayTest(unittest.TestCase):
    """No StatusNotifierWatcher (no session bus at all): the icon goes into a real
    XEmbed system tray, as soon as there is one."""

    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.start_xvfb()
        self.session.env["XDG_CONFIG_HOME"] = os.path.join(self.session.folder, "config")

    def x(self, *args):
        return subprocess.run(args, env=self.session.env, check=True, capture_output=True, text=True).stdout

    def docked_icon(self):
        """The icon's window when a window of the tray holds it, else None (the
        creatures' windows bear the same name and class, but the root holds them)."""
        return settled(self._docked_icon)

    def _docked_icon(self):
        env = self.session.env
        tree = xwininfo(env, "-root", "-tree")
        for window in re.findall(r'^\s*(0x[0-9a-f]+) "Zorvane": \("zorvane" "Zorvane"\)', tree, re.M):
            info = xwininfo(env, "-id", window, "-tree")
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", info).group(1)
            root = re.search(r"Root window id: (0x[0-9a-f]+)", info).group(1)
            if parent != root:
                return window
        return None

    def centre(self, window):
        info = xwininfo(self.session.env, "-id", window)
        value = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        return (value["Absolute upper-left X"] + value["Width"] // 2,
                value["Absolute upper-left Y"] + value["Height"] // 2)

    def settings_shown(self):
        return settled(self._settings_shown)

    def _settings_shown(self):
        env = self.session.env
        tree = xwininfo(env, "-root", "-children")
        for window in re.findall(r'^\s+(0x[0-9a-f]+) "Zorvane 1.0": \("zorvane"', tree, re.M):
            info = xwininfo(env, "-id", window)
            if "IsViewable" in info and "InputOutput" in info:
                return window
        return None

    def test_without_any_tray_it_says_so_once_then_docks_into_a_tray_that_comes(self):
        program = self.session.start([os.path.join(PROGRAMS, "zorvane")])
        self.assertIn("no tray", program.err.next())
        tray = self.session.start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                   "--height", "32", "--transparent", "false"])
        wait_for(lambda: selection_owned(self.session.env["DISPLAY"], "_NET_SYSTEM_TRAY_S0"), "the tray")
        icon = wait_for(self.docked_icon, "the icon in the tray")
        # The primary click shows the settings window.
        x, y = self.centre(icon)
        self.x("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
        wait_for(self.settings_shown, "the settings window")
        # The secondary click opens the menu; Up reaches its last item, Exit.
        self.x("xdotool", "mousemove", "--sync", str(x), str(y), "click", "3")
        wait_for(lambda: keyboard_grabbed(self.session.env["DISPLAY"]), "the menu")
        self.x("xdotool", "key", "--delay", "100", "Up", "Return")
        self.assertEqual(program.wait(WAIT), 255)
        self.assertEqual(program.err.pending(), [], "said once")
        self.assertTrue(os.path.exists(os.path.join(self.session.env["XDG_CONFIG_HOME"], "zorvane", "settings.ini")))
        self.assertIsNone(tray.poll())

    def test_the_display_going_with_the_icon_docked_saves_and_ends_with_0(self):
        # The icon's window and the tray die with the display: withdrawing it must not
        # wait for them or touch them.
        self.session.start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                            "--height", "32", "--transparent", "false"])
        wait_for(lambda: selection_owned(self.session.env["DISPLAY"], "_NET_SYSTEM_TRAY_S0"), "the tray")
        program = self.session.start([os.path.join(PROGRAMS, "zorvane"), "--count", "3"])
        wait_for(self.docked_icon, "the icon in the tray")
        server = [p for p in self.session._processes if p.args[0] == "Xvfb"][0]
        server.kill()
        self.assertEqual(program.wait(WAIT), 0)
        self.assertEqual(program.err.next(), "zorvane: the connection to the X display was lost")
        config = self.session.env["XDG_CONFIG_HOME"]
        with open(os.path.join(config, "zorvane", "settings.ini")) as f:
            self.assertEqual(f.read().split(), ["[Settings]", "OnTop=1", "Startup=1", "Flies=2"])
        self.assertTrue(os.path.exists(os.path.join(config, "autostart", "zorvane.desktop")))


if __name__ == "__main__":
    unittest.main()
