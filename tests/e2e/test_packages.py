"""The four packages from scripts/package.sh (dist/): what each portable zip holds, and
the setup programs and uninstallers of both products under Wine as a user meets them:
install, start, install again over running copies, uninstall. They run in a Wine prefix
of their own, made afresh for each run (a user's first install meets no earlier one) and
shared by every case here; each case starts with nothing installed."""
import os
import shutil
import subprocess
import unittest
import zipfile
from pathlib import Path

from harness import (BUILD, COMMAND_SECONDS, PROFILES, ROOT, RUN_KEY, Probe, Program, WineTestCase, ensure_prefix, reg,
                     reg_values, stop_wineserver, wait_for, wine_env)

PACKAGES = Path(os.environ.get("PACKAGES_DIR", ROOT / "dist"))
PREFIX = ROOT / "build" / "wineprefix-installer"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PUBLISHER = "The Zorvane and Quellum authors"
OTHER = {"Zorvane": "Quellum", "Quellum": "Zorvane"}
WM_LBUTTONDBLCLK = 515
TRAY_CALLBACK = 1025
BM_CLICK = 0xF5
BS_TYPE, BS_GROUPBOX = 0xF, 7

_saved_env = {}


def setUpModule():
    """A fresh prefix; no menu entries of its shortcuts on the Linux desktop."""
    for name in ("WINEPREFIX", "WINEDLLOVERRIDES"):
        _saved_env[name] = os.environ.get(name)
    os.environ["WINEPREFIX"] = str(PREFIX)
    overrides = os.environ.get("WINEDLLOVERRIDES", "mscoree,mshtml=")
    os.environ["WINEDLLOVERRIDES"] = overrides + ";winemenubuilder.exe=d"
    if PREFIX.exists():
        stop_wineserver()
        shutil.rmtree(PREFIX)
    ensure_prefix()


def tearDownModule():
    stop_wineserver()
    for name, value in _saved_env.items():
        if value is None:
            os.environ.pop(name, None)
        else:
            os.environ[name] = value


def version(name):
    return PROFILES[name]["caption"].split(" ")[1]


def windows_folder(variable):
    out = subprocess.run(["wine", "cmd", "/c", f"echo %{variable}%"], env=wine_env(), capture_output=True,
                         text=True, check=True, stdin=subprocess.DEVNULL, timeout=COMMAND_SECONDS)
    return out.stdout.strip()


def unix_path(windows):
    """Where a C: path of the prefix lies on Linux."""
    drive, rest = windows.split(":", 1)
    assert drive.upper() == "C", windows
    return PREFIX / "drive_c" / Path(*rest.strip("\\").split("\\"))


def windows_text(path):
    return path.read_bytes().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


class PortableZip(unittest.TestCase):
    def test_each_zip_holds_the_built_exe_a_readme_and_the_licence(self):
        for name, profile in PROFILES.items():
            with self.subTest(program=name):
                path = PACKAGES / f"{name}-{version(name)}-portable.zip"
                self.assertTrue(path.exists(), f"{path} is missing: run scripts/package.sh first")
                with zipfile.ZipFile(path) as archive:
                    self.assertIsNone(archive.testzip())
                    entries = archive.infolist()
                    self.assertEqual([e.filename for e in entries], [f"{name}.exe", "README.txt", "LICENSE.txt"])
                    self.assertEqual(archive.read(f"{name}.exe"), (BUILD / f"{name}.exe").read_bytes())
                    self.assertEqual(archive.read("LICENSE.txt"), windows_text(ROOT / "LICENSE"))
                    readme = archive.read("README.txt")
                    # Windows line ends only, and a byte-order mark so that Notepad reads the Chinese.
                    self.assertTrue(readme.startswith(b"\xef\xbb\xbf"))
                    self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"))
                    text = readme.decode("utf-8-sig")
                    for needed in (profile["caption"], "HKEY_CURRENT_USER\\" + profile["key"].split("\\", 1)[1],
                                   f'"{profile["run_value"]}"', "LICENSE.txt"):
                        self.assertIn(needed, text)
                    # Nothing of the build machine: one time for all, plain files.
                    self.assertEqual(len({e.date_time for e in entries}), 1)
                    self.assertEqual({e.external_attr >> 16 for e in entries}, {0o100644})


class CopyAt(Program):
    """A copy of a program started by its Windows path, which it then knows itself by (and
    writes as its autostart path), as when started from the Start menu."""

    def __init__(self, name, windows_exe):
        self.name = name
        self.profile = PROFILES[name]
        self.proc = subprocess.Popen(["wine", windows_exe], env=wine_env(), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.win_pid = None


class InstallerMixin:
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        name = cls.program_name
        cls.setup = PACKAGES / f"{name}-{version(name)}-setup.exe"
        if not cls.setup.exists():
            raise unittest.SkipTest(f"{cls.setup} is missing: run scripts/package.sh first")
        cls.install_dir = windows_folder("LOCALAPPDATA") + "\\Programs\\" + name
        cls.exe = cls.install_dir + "\\" + name + ".exe"
        cls.shortcut = unix_path(windows_folder("APPDATA")) / "Microsoft" / "Windows" / "Start Menu" / "Programs" / f"{name}.lnk"
        cls.entry = UNINSTALL_KEY + "\\" + name

    def setUp(self):
        super().setUp()
        self.end_every_copy()
        # Nothing installed: an earlier case that failed may have left its install behind.
        shutil.rmtree(unix_path(self.install_dir), ignore_errors=True)
        self.shortcut.unlink(missing_ok=True)
        reg("delete", self.entry, "/f", check=False)

    def tearDown(self):
        self.end_every_copy()
        super().tearDown()

    # helpers
    def end_every_copy(self):
        """Copies the setup program started are none of this test's processes."""
        for pid in {w["pid"] for w in self.probe("windows") if w["class"] in ("TForm", "TfrmMain")}:
            self.probe("kill", pid)

    def run_setup(self, *args):
        return subprocess.run(["wine", str(self.setup), *args], env=wine_env(), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180).returncode

    def uninstall_silently(self):
        """Runs what Apps and features runs for a quiet removal; the uninstaller goes on in
        a copy of itself, so the end is when its entry is gone, the last thing it removes."""
        command = reg_values(self.entry)["QuietUninstallString"][1]
        exe, switch = command.rsplit(" ", 1)
        self.assertEqual(switch, "/S")
        subprocess.run(["wine", exe.strip('"'), switch], env=wine_env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=True)
        wait_for(lambda: reg_values(self.entry) is None, timeout=60, what="the uninstaller to finish")

    def start_copy(self, windows_exe, name=None):
        program = CopyAt(name or self.program_name, windows_exe)
        self.programs.append(program)
        return program

    def copies(self, name=None):
        """{exe path, lower case: [pid, ...]} of the running copies of a product, by their
        control windows."""
        found = {}
        for w in self.probe("windows"):
            if w["class"] == "TfrmMain" and w["text"].startswith((name or self.program_name) + " "):
                found.setdefault(self.probe("modules", w["pid"])[0].lower(), []).append(w["pid"])
        return found

    def wait_started(self, count):
        """Until this many control windows of any product exist and each has its tray icon,
        the point from which a program has loaded its settings."""
        wait_for(lambda: len([w for w in self.probe("windows") if w["class"] == "TfrmMain"]) == count
                 and len(self.tray_icons()) == count, timeout=30, what=f"{count} started programs")

    def set_count_text(self, pid, text):
        """Types into a copy's count box, unsaved until the copy ends."""
        control = next(w for w in self.probe("windows") if w["class"] == "TfrmMain" and w["pid"] == pid)
        group = next(w for w in self.probe("children", control["hwnd"]) if w["style"] & BS_TYPE == BS_GROUPBOX)
        count = next(w for w in self.probe("children", group["hwnd"]) if w["class"] == "Edit")
        self.probe("settext", count["hwnd"], text)

    def installed_files(self):
        folder = unix_path(self.install_dir)
        return sorted(p.name for p in folder.iterdir()) if folder.exists() else None

    def assert_installed(self):
        name = self.program_name
        self.assertEqual(self.installed_files(), sorted([f"{name}.exe", "LICENSE.txt", "README.txt", "uninstall.exe"]))
        folder = unix_path(self.install_dir)
        self.assertEqual((folder / f"{name}.exe").read_bytes(), (BUILD / f"{name}.exe").read_bytes(),
                         "the installed program is not the one built")
        self.assertIn(b"MIT License", (folder / "LICENSE.txt").read_bytes())
        self.assertTrue(self.shortcut.exists(), "no Start menu shortcut")
        self.assertIn(self.exe.encode("utf-16-le"), self.shortcut.read_bytes(), "the shortcut points elsewhere")
        entry = reg_values(self.entry)
        self.assertIsNotNone(entry, "no entry in Apps and features")
        strings = {key: entry[key] for key in ("DisplayName", "DisplayVersion", "Publisher", "DisplayIcon",
                                                "InstallLocation", "UninstallString", "QuietUninstallString")}
        self.assertEqual(strings, {
            "DisplayName": ("REG_SZ", name),
            "DisplayVersion": ("REG_SZ", version(name)),
            "Publisher": ("REG_SZ", PUBLISHER),
            "DisplayIcon": ("REG_SZ", self.exe + ",0"),
            "InstallLocation": ("REG_SZ", self.install_dir),
            "UninstallString": ("REG_SZ", f'"{self.install_dir}\\uninstall.exe"'),
            "QuietUninstallString": ("REG_SZ", f'"{self.install_dir}\\uninstall.exe" /S'),
        })
        kind, size = entry["EstimatedSize"]
        total = sum(p.stat().st_size for p in folder.iterdir())
        self.assertEqual(kind, "REG_DWORD")
        self.assertLessEqual(abs(int(size, 16) - total // 1024), len(list(folder.iterdir())),
                             "the size in Apps and features is not that of the files, in KB")

    def assert_uninstalled(self):
        self.assertIsNone(self.installed_files(), "the program's folder is still there")
        self.assertFalse(self.shortcut.exists(), "the Start menu shortcut is still there")
        self.assertIsNone(reg_values(self.entry), "the entry in Apps and features is still there")

    # cases
    def test_setup_program_names_its_product_version_and_publisher(self):
        info = self.probe("version", "Z:" + str(self.setup).replace("/", "\\"))
        self.assertEqual((info["ProductName"], info["ProductVersion"], info["CompanyName"]),
                         (self.program_name, version(self.program_name), PUBLISHER))

    def test_install_upgrade_over_running_copies_and_uninstall(self):
        name = self.program_name
        self.assertEqual(self.run_setup("/S"), 0)
        self.assert_installed()

        # Copies running: the installed one, a portable one elsewhere, and the other
        # product, whose control window has the same class and must be left alone.
        portable = "C:\\portable\\" + name + ".exe"
        unix_path(portable).parent.mkdir(exist_ok=True)
        shutil.copyfile(BUILD / f"{name}.exe", unix_path(portable))
        installed_copy = self.start_copy(self.exe)
        self.wait_started(1)
        portable_copy = self.start_copy(portable)
        self.wait_started(2)
        other = self.start(OTHER[name])
        self.wait_started(3)
        running = self.copies()
        self.assertEqual(set(running), {self.exe.lower(), portable.lower()}, "a copy nobody started is running")
        for pids in running.values():
            self.set_count_text(pids[0], "7")

        # The upgrade ends both copies through their close request, which saves.
        self.assertEqual(self.run_setup("/S"), 0)
        self.assertEqual(installed_copy.wait(timeout=10), 0)
        self.assertEqual(portable_copy.wait(timeout=10), 0)
        self.assertEqual(reg_values(self.profile["key"])["Flies"], ("REG_DWORD", "0x7"), "the settings were not saved")
        self.assert_installed()
        # ...and starts the installed program again; the other product runs on.
        restarted = wait_for(lambda: self.copies().get(self.exe.lower()), timeout=30, what="the upgraded program to start")
        self.assertEqual(len(restarted), 1)
        self.assertTrue(other.running(), f"{OTHER[name]} was ended too")
        self.assertEqual(len(self.copies(OTHER[name])), 1)

        # Uninstall with the restarted copy and one of ours running: both end by the close
        # request, and the autostart value they write as they end is this installation's.
        ours = self.start_copy(self.exe)
        self.wait_started(3)
        self.uninstall_silently()
        self.assertEqual(ours.wait(timeout=10), 0)
        self.assertEqual(self.copies(), {}, "a copy is still running")
        self.assert_uninstalled()
        run = reg_values(RUN_KEY) or {}
        self.assertNotIn(self.profile["run_value"], run, "the autostart value of the removed program is left")
        settings = reg_values(self.profile["key"])
        self.assertEqual((settings["Flies"], settings["Startup"]), (("REG_DWORD", "0x7"), ("REG_DWORD", "0x1")),
                         "the settings were not kept")
        self.assertTrue(other.running(), f"{OTHER[name]} was ended by the uninstaller")

    def test_uninstall_removes_only_this_installations_autostart_and_only_its_own_files(self):
        name = self.program_name
        cases = [
            ("this installation, quoted as the program writes it", f'"{self.exe}"', False),
            ("this installation, unquoted and in other case", self.exe.upper(), False),
            ("a copy elsewhere", f'"C:\\portable\\{name}.exe"', True),
        ]
        for what, value, kept in cases:
            with self.subTest(run_value=what):
                self.assertEqual(self.run_setup("/S"), 0)
                reg("add", RUN_KEY, "/v", self.profile["run_value"], "/d", value, "/f")
                notes = unix_path(self.install_dir) / "my notes.txt"
                notes.write_text("mine")
                self.uninstall_silently()
                run = reg_values(RUN_KEY) or {}
                if kept:
                    self.assertEqual(run[self.profile["run_value"]], ("REG_SZ", value))
                else:
                    self.assertNotIn(self.profile["run_value"], run)
                self.assertEqual(self.installed_files(), ["my notes.txt"], "a file of the user's went, or one of ours stayed")
                notes.unlink()
                (notes.parent).rmdir()
                reg("delete", RUN_KEY, "/v", self.profile["run_value"], "/f", check=False)

    def test_interactive_setup_starts_the_program_and_the_uninstaller_can_remove_the_settings(self):
        setup = subprocess.Popen(["wine", str(self.setup)], env=wine_env(), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        title = f"{self.program_name} {version(self.program_name)} Setup"
        for button in ("Next", "Install", "Finish"):  # the finish page's "Start" box comes ticked
            self.click(title, button)
        self.assertEqual(setup.wait(timeout=30), 0)
        started = wait_for(lambda: self.copies().get(self.exe.lower()), timeout=30, what="the program to start")
        self.assertEqual(len(started), 1)
        self.wait_started(1)

        uninstaller = subprocess.Popen(["wine", self.install_dir + "\\uninstall.exe"], env=wine_env(),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        uninstall_title = f"{self.program_name} {version(self.program_name)} Uninstall"
        self.click(uninstall_title, "Uninstall")
        # The copy is ended (and saves) before the question, so "No" removes what it saved.
        question = wait_for(lambda: self.box_asking("Keep your"), timeout=30, what="the question on the settings")
        self.assertEqual(self.copies(), {})
        self.assertIsNotNone(reg_values(self.profile["key"]))
        self.click_in(question, "No")
        self.click(uninstall_title, "Close")
        uninstaller.wait(timeout=10)
        wait_for(lambda: reg_values(self.entry) is None, timeout=30, what="the uninstaller to finish")
        self.assert_uninstalled()
        self.assertIsNone(reg_values(self.profile["key"]), "the settings were kept after No")

    def test_a_copy_installed_for_every_user_is_reported_and_not_installed_again(self):
        machine_entry = "HKLM" + self.entry[len("HKCU"):]
        uninstaller = f'"C:\\Program Files\\{self.program_name}\\uninstall.exe"'
        reg("add", machine_entry, "/v", "UninstallString", "/d", uninstaller, "/f")
        try:
            self.assertEqual(self.run_setup("/S"), 2, "the silent setup did not report the other install")
        finally:
            reg("delete", machine_entry, "/f", check=False)
        self.assertIsNone(self.installed_files())
        self.assertIsNone(reg_values(self.entry))

    def test_an_upgrade_into_another_folder_removes_the_copy_in_the_old_one(self):
        self.assertEqual(self.run_setup("/S"), 0)
        reg("add", RUN_KEY, "/v", self.profile["run_value"], "/d", f'"{self.exe}"', "/f")
        elsewhere = windows_folder("LOCALAPPDATA") + "\\Elsewhere\\" + self.program_name
        try:
            self.assertEqual(self.run_setup("/S", "/D=" + elsewhere), 0)
            self.assertIsNone(self.installed_files(), "the old copy is still there")
            new_exe = elsewhere + "\\" + f"{self.program_name}.exe"
            self.assertTrue(unix_path(new_exe).exists())
            self.assertEqual(reg_values(RUN_KEY)[self.profile["run_value"]], ("REG_SZ", f'"{new_exe}"'))
            self.assertEqual(reg_values(self.entry)["InstallLocation"], ("REG_SZ", elsewhere))
            self.assertIn(new_exe.encode("utf-16-le"), self.shortcut.read_bytes(), "the shortcut points elsewhere")
        finally:
            shutil.rmtree(unix_path(elsewhere).parent, ignore_errors=True)

    # driving the setup program's pages
    def box_asking(self, text):
        for box in self.probe("windows"):
            if box["class"] == "#32770" and box["visible"] and any(
                    w["text"].startswith(text) for w in self.probe("children", box["hwnd"])):
                return box
        return None

    def enabled_button(self, window, label):
        for w in self.probe("children", window["hwnd"]):
            if w["class"] == "Button" and w["text"].replace("&", "").startswith(label) and w["enabled"]:
                return w
        return None

    def click_in(self, window, label):
        button = wait_for(lambda: self.enabled_button(window, label), timeout=30, what=f"the {label} button")
        self.probe("send", button["hwnd"], BM_CLICK, 0, 0)

    def click(self, title, label):
        """Clicks a button of the setup window, whose caption goes on to tell the stage (and
        which its message boxes share)."""
        def button():
            for w in self.probe("windows"):
                if w["class"] == "#32770" and w["visible"] and w["text"].startswith(title):
                    found = self.enabled_button(w, label)
                    if found:
                        return found
            return None
        self.probe("send", wait_for(button, timeout=30, what=f"the {label} button of {title}")["hwnd"], BM_CLICK, 0, 0)


class ZorvaneInstaller(InstallerMixin, WineTestCase):
    program_name = "Zorvane"

    def test_silent_upgrade_fails_and_replaces_nothing_while_a_copy_does_not_end(self):
        """The setup program waits half a minute for a copy to end; it neither kills one
        that does not nor writes its file under it. (One product: the same script.)"""
        self.assertEqual(self.run_setup("/S"), 0)
        installed = unix_path(self.exe)
        installed.write_bytes(b"the installed file")
        stuck = Probe()  # a process of its own, holding a control window deaf to the request
        try:
            stuck("decoy", "TfrmMain", self.profile["caption"])
            self.assertEqual(self.run_setup("/S"), 2, "the silent setup did not report its failure")
            self.assertIsNone(stuck.proc.poll(), "the copy was killed")
            self.assertEqual(installed.read_bytes(), b"the installed file", "the file was replaced")
        finally:
            stuck.close()


class QuellumInstaller(InstallerMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
