"""A minimal desktop session manager on the D-Bus session bus it is given
(org.gnome.SessionManager, as GNOME, MATE and Cinnamon speak it), for the tests.

Prints "ready" once it owns its name, "registered <app id> <startup id>" when a client
registers, "response <true|false> <reason>" for each EndSessionResponse and
"unregistered" when the client leaves. Its standard input asks the client, by the
ClientPrivate signals: "query", "end", "cancel", "stop". Ends at the end of its input."""
import sys

from gi.repository import Gio, GLib

CLIENT = "/org/gnome/SessionManager/Client1"
XML = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg name="app_id" type="s" direction="in"/><arg name="client_startup_id" type="s" direction="in"/>
      <arg name="client_id" type="o" direction="out"/>
    </method>
    <method name="UnregisterClient"><arg name="client_id" type="o" direction="in"/></method>
  </interface>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse">
      <arg name="is_ok" type="b" direction="in"/><arg name="reason" type="s" direction="in"/>
    </method>
    <signal name="QueryEndSession"><arg name="flags" type="u"/></signal>
    <signal name="EndSession"><arg name="flags" type="u"/></signal>
    <signal name="CancelEndSession"/>
    <signal name="Stop"/>
  </interface>
</node>"""
SIGNALS = {"query": ("QueryEndSession", GLib.Variant("(u)", (0,))), "end": ("EndSession", GLib.Variant("(u)", (0,))),
           "cancel": ("CancelEndSession", None), "stop": ("Stop", None)}


def say(line):
    print(line, flush=True)


def main():
    bus = Gio.DBusConnection.new_for_address_sync(
        sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    loop = GLib.MainLoop()

    def manager_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        if method == "RegisterClient":
            app_id, startup_id = parameters.unpack()
            invocation.return_value(GLib.Variant("(o)", (CLIENT,)))
            say(f"registered {app_id} {startup_id}")
        elif method == "UnregisterClient":
            invocation.return_value(None)
            say("unregistered")

    def client_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        ok, reason = parameters.unpack()
        invocation.return_value(None)
        say(f"response {'true' if ok else 'false'} {reason}".rstrip())

    bus.register_object("/org/gnome/SessionManager", node.interfaces[0], manager_call, None, None)
    bus.register_object(CLIENT, node.interfaces[1], client_call, None, None)
    Gio.bus_own_name_on_connection(bus, "org.gnome.SessionManager", Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: say("ready"), lambda *_: loop.quit())

    def command(_channel, _condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        name, parameters = SIGNALS[line.strip()]
        bus.emit_signal(None, CLIENT, "org.gnome.SessionManager.ClientPrivate", name, parameters)
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, command)
    loop.run()


if __name__ == "__main__":
    main()
