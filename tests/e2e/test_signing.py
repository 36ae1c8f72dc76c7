"""Signed releases: scripts/package.sh --sign with a throwaway self-signed certificate made
here signs both exes (as the portable zips carry them), both setup programs and the
uninstaller each setup program writes; every signature verifies against that certificate.
The packages go to a folder of the test's own (DIST_DIR), not dist/."""
import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

from harness import PROFILES, ROOT, WineTestCase, reg, reg_values, wait_for, wine_env

PASSWORD = "throwaway password"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"


def version(name):
    return PROFILES[name]["caption"].split(" ")[1]


class SignedRelease(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.work = Path(tempfile.mkdtemp(dir=ROOT / "build", prefix="signing-"))
        key, cert, cls.pfx = cls.work / "key.pem", cls.work / "cert.pem", cls.work / "signer.pfx"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-subj", "/CN=Throwaway test signer", "-days", "2"], check=True, capture_output=True)
        subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", cls.pfx,
                        "-passout", "pass:" + PASSWORD], check=True, capture_output=True)
        cls.cert = cert
        cls.dist = cls.work / "dist"
        env = dict(os.environ, SIGN_PASSWORD=PASSWORD, DIST_DIR=str(cls.dist))
        env.pop("SIGN_TIMESTAMP_URL", None)
        subprocess.run([ROOT / "scripts" / "package.sh", "--sign", cls.pfx], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)
        super().tearDownClass()

    def assert_signed(self, path):
        result = subprocess.run(["osslsigncode", "verify", "-CAfile", self.cert, "-in", path],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, f"{path.name}: {result.stdout[-400:]}{result.stderr[-400:]}")

    def test_the_exes_in_the_zips_and_the_setup_programs_are_signed(self):
        for name in PROFILES:
            with self.subTest(program=name):
                self.assert_signed(self.dist / f"{name}-{version(name)}-setup.exe")
                exe = self.work / f"{name}.exe"
                with zipfile.ZipFile(self.dist / f"{name}-{version(name)}-portable.zip") as archive:
                    exe.write_bytes(archive.read(f"{name}.exe"))
                self.assert_signed(exe)

    def test_the_uninstaller_a_setup_program_writes_is_signed(self):
        for name in PROFILES:
            with self.subTest(program=name):
                folder = self.work / f"installed-{name}"
                setup = self.dist / f"{name}-{version(name)}-setup.exe"
                windows_folder = "Z:" + str(folder).replace("/", "\\")
                subprocess.run(["wine", str(setup), "/S", "/D=" + windows_folder], env=wine_env(), check=True,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=180)
                try:
                    self.assert_signed(folder / "uninstall.exe")
                finally:
                    # The signed uninstaller removes what the setup program made.
                    subprocess.run(["wine", str(folder / "uninstall.exe"), "/S"], env=wine_env(),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   timeout=60)
                    entry = UNINSTALL_KEY + "\\" + name
                    wait_for(lambda: reg_values(entry) is None, timeout=60, what="the uninstaller to finish")
                    reg("delete", PROFILES[name]["key"], "/f", check=False)


if __name__ == "__main__":
    unittest.main()
