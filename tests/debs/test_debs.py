"""The Debian packages of the native programs in dist/ (scripts/package.sh makes them),
as Debian and a user meet them: lintian finds no error in them; their Depends name the
package of every library the program needs; the launcher, icons, man page and copyright
file are what a desktop and a reader expect; and, as root, apt-get installs each package
on this system, the installed launcher's command starts the program on a private Xvfb,
and apt-get purge leaves no file of the package behind.

The install cases install and purge the packages on this machine itself: run them (as
scripts/test-debs.sh does) on a system where that is welcome."""
import configparser
import gzip
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from urllib.parse import urlsplit
from xml.etree import ElementTree

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "linux"))
from harness import Program, Session  # noqa: E402

DIST = Path(os.environ.get("PACKAGES_DIR", ROOT / "dist"))
CREATURES_AT_START = {"zorvane": 2, "quellum": 5}
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128)
APT_ENV = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
APT_GET = ("apt-get", "-o", "DPkg::Lock::Timeout=120")  # another apt at work is waited for


def deb_of(package):
    found = sorted(DIST.glob(f"{package}_*.deb"))
    if len(found) != 1:
        raise AssertionError(f"want one {package}_*.deb in {DIST} (scripts/package.sh makes it), found {found}")
    return found[0]


def run(*argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=300, **kw)


def field(deb, name):
    return run("dpkg-deb", "-f", str(deb), name).stdout.strip()


def relation_names(value):
    """The package names a Depends-like field names, alternatives included."""
    names = set()
    for relation in filter(None, (r.strip() for r in value.split(","))):
        for alternative in relation.split("|"):
            names.add(re.split(r"[\s(:]", alternative.strip(), maxsplit=1)[0])
    return names


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", head[16:24])


def man_text(path):
    """The man page's source with its dashes plain."""
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return f.read().replace("\\-", "-")


class PackageContents(unittest.TestCase):
    """What each package holds, read from the .deb without installing it."""

    @classmethod
    def setUpClass(cls):
        cls.tree = Path(tempfile.mkdtemp(prefix="debs-"))
        cls.debs = {}
        for package in CREATURES_AT_START:
            deb = deb_of(package)
            cls.debs[package] = deb
            subprocess.run(["dpkg-deb", "-x", str(deb), str(cls.tree / package)], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree)

    def test_lintian_finds_no_error(self):
        for package, deb in self.debs.items():
            with self.subTest(package):
                result = run("lintian", "--fail-on", "error", "--tag-display-limit", "0", str(deb))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_depends_name_the_package_of_every_needed_library(self):
        for package, deb in self.debs.items():
            with self.subTest(package):
                binary = self.tree / package / "usr/games" / package
                dynamic = run("readelf", "-d", str(binary), check=True).stdout
                needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
                self.assertIn("libX11.so.6", needed)
                depends = relation_names(field(deb, "Depends"))
                for library in needed:
                    owners = run("dpkg-query", "-S", f"*/{library}").stdout
                    providers = {line.split(":")[0] for line in owners.splitlines() if line}
                    self.assertTrue(providers, f"no installed package holds {library}")
                    self.assertTrue(providers & depends,
                                    f"{library} comes from {sorted(providers)}, none of which Depends names")

    def test_launcher_starts_the_packaged_program_with_its_icon(self):
        for package in self.debs:
            with self.subTest(package):
                tree = self.tree / package
                launcher = tree / "usr/share/applications" / f"{package}.desktop"
                result = run("desktop-file-validate", str(launcher))
                self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
                entry = desktop_entry(launcher)
                program = shlex.split(entry["Exec"])[0]
                self.assertTrue(program.startswith("/"), "the launcher should not rely on PATH")
                self.assertTrue(os.access(tree / program.lstrip("/"), os.X_OK), f"{program} is not in the package")
                for size in ICON_SIZES:
                    icon = tree / f"usr/share/icons/hicolor/{size}x{size}/apps/{entry['Icon']}.png"
                    self.assertEqual(png_size(icon), (size, size), icon)

    def test_man_page_and_copyright(self):
        for package in self.debs:
            with self.subTest(package):
                tree = self.tree / package
                self.assertEqual((tree / f"usr/share/doc/{package}/copyright").read_bytes(),
                                 (ROOT / "LICENSE").read_bytes())
                # The man page tells of every option the program takes, with its numbers.
                page = man_text(tree / f"usr/share/man/man6/{package}.6.gz")
                usage = run(str(tree / "usr/games" / package), "--help", check=True).stdout
                options = set(re.findall(r"(?<![\w-])--?[a-z][a-z-]*", usage))
                self.assertIn("--count", options)
                for option in options:
                    self.assertIn(option, page)
                low, high, default = re.search(r"(\d+) to (\d+) \(default: the settings' number, (\d+) at first\)",
                                               usage).groups()
                self.assertIn(f"{low} to {high} (when not given, the number in the settings: {default} until it is "
                              "changed)", page)

    def test_appstream_metainfo_passes_the_validator_and_ties_to_the_launcher(self):
        for package in self.debs:
            with self.subTest(package):
                tree = self.tree / package
                found = sorted((tree / "usr/share/metainfo").iterdir())
                self.assertEqual(len(found), 1, found)
                metainfo = found[0]
                result = run("appstreamcli", "validate", "--no-net", str(metainfo))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

                component = ElementTree.parse(metainfo).getroot()
                self.assertEqual(component.get("type"), "desktop-application")
                self.assertEqual(metainfo.name, component.findtext("id") + ".metainfo.xml")
                launchables = [e.text for e in component.findall("launchable[@type='desktop-id']")]
                self.assertEqual(launchables, [f"{package}.desktop"])
                launcher = desktop_entry(tree / "usr/share/applications" / launchables[0])
                self.assertEqual(component.findtext("name"), launcher["Name"])
                self.assertEqual(component.findtext("summary"), launcher["Comment"])
                self.assertTrue((ROOT / "LICENSE").read_text().startswith("MIT License\n"))
                self.assertEqual([component.findtext("metadata_license"), component.findtext("project_license")],
                                 ["MIT", "MIT"])
                self.assertIsNotNone(component.find("content_rating[@type='oars-1.1']"))
                self.assertEqual(component.find("releases/release").get("version"), field(self.debs[package], "Version"))

                # The screenshots are the README's, on the site the program's own links lead to.
                host = urlsplit(component.findtext("url[@type='homepage']")).hostname
                self.assertIn(host.encode(), (tree / "usr/games" / package).read_bytes())
                images = [e.text for e in component.iter("image")]
                self.assertTrue(images)
                for url in images:
                    parts = urlsplit(url)
                    self.assertEqual((parts.scheme, parts.hostname), ("https", host), url)
                    self.assertTrue((ROOT / "docs/screenshots" / Path(parts.path).name).is_file(), url)


@unittest.skipUnless(os.geteuid() == 0, "installing the packages needs root")
class InstallStartPurge(unittest.TestCase):
    """Each package through apt-get as a user's system meets it. A package installed
    before the test is purged by it."""

    def purge(self, package):
        result = run(*APT_GET, "purge", "-y", package, env=APT_ENV)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def installed(self, package):
        return run("dpkg-query", "-W", "-f=${Status}", package).stdout == "install ok installed"

    def start_from_launcher(self, package, launcher):
        """Runs the launcher's command on a private Xvfb under openbox, as a desktop
        would; returns once the creatures are on the screen, with the program's end code
        for an end signal."""
        argv = shlex.split(desktop_entry(launcher)["Exec"])
        session = Session(wm=True)
        program = None
        try:
            program = Program(session, package, command=argv)
            try:
                program.wait_sprites(CREATURES_AT_START[package])
            except AssertionError:
                ended = program.proc.poll()
                said = program.proc.stderr.read().decode(errors="replace") if ended is not None else ""
                raise AssertionError(f"{argv} showed no creatures (ended: {ended}) {said}")
            return program.end()
        finally:
            session.close()
            if program:
                program.proc.stderr.close()

    def test_install_start_from_the_launcher_and_purge(self):
        for package in CREATURES_AT_START:
            with self.subTest(package):
                deb = deb_of(package)
                # As a user types it: a path apt-get takes as a package file.
                result = run(*APT_GET, "install", "-y", f"./{os.path.relpath(deb, ROOT)}", cwd=ROOT, env=APT_ENV)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.addCleanup(lambda p=package: self.installed(p) and self.purge(p))
                self.assertTrue(self.installed(package))
                self.assertEqual(run("dpkg-query", "-W", "-f=${Version}", package).stdout, field(deb, "Version"))

                listed = run("dpkg", "-L", package, check=True).stdout.split("\n")
                paths = [Path(p) for p in listed if p.startswith("/")]
                missing = [str(p) for p in paths if not p.exists()]
                self.assertEqual(missing, [], "listed by dpkg but not on the system")

                launcher = Path(f"/usr/share/applications/{package}.desktop")
                self.assertIn(launcher, paths)
                self.assertEqual(self.start_from_launcher(package, launcher), 0,
                                 "an end signal ends the program normally")

                self.purge(package)
                self.assertEqual(run("dpkg-query", "-W", package).returncode, 1, "dpkg still knows the package")
                left = []
                for path in paths:
                    if not path.exists() and not path.is_symlink():
                        continue
                    # A folder may stay while another package owns it or holds files in it.
                    if path.is_dir() and not path.is_symlink() and (
                            run("dpkg-query", "-S", str(path)).returncode == 0 or any(path.iterdir())):
                        continue
                    left.append(str(path))
                self.assertEqual(left, [], "left behind by apt-get purge")


if __name__ == "__main__":
    unittest.main()
