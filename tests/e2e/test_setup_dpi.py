"""The setup programs in dist/ (scripts/package.sh) draw their wizard at the screen's dpi
instead of leaving Windows to enlarge it as a blurry picture: their manifests say so."""
import os
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from harness import PROFILES, ROOT, WineTestCase

PACKAGES = Path(os.environ.get("PACKAGES_DIR", ROOT / "dist"))
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
DPI_AWARE = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware"


class SetupDpi(WineTestCase):
    def test_each_setup_program_is_dpi_aware(self):
        for name in PROFILES:
            with self.subTest(program=name):
                version = PROFILES[name]["caption"].split(" ")[1]
                setup = PACKAGES / f"{name}-{version}-setup.exe"
                if not setup.exists():
                    self.skipTest(f"{setup} is missing: run scripts/package.sh first")
                text = self.probe("manifest", "Z:" + str(setup).replace("/", "\\"))
                self.assertIsNotNone(text, "no manifest")
                root = ET.fromstring(text.encode("utf-8"))
                aware = [e.text.strip().lower() for e in root.iter(DPI_AWARE)]
                self.assertEqual(aware, ["true"])


if __name__ == "__main__":
    unittest.main()
