"""What Windows reads from each exe before and while it runs: the version resource that
Explorer's Properties and Task Manager show, and the manifest the loader acts on."""
import unittest
import xml.etree.ElementTree as ET

from harness import BUILD, PROFILES, WineTestCase

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
DPI_AWARE = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware"
DPI_AWARENESS = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
AUTHORS = "The Zorvane and Quellum authors"


def windows_path(path):
    """A Linux path as Wine's programs see it, on drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


class IdentityMixin:
    def exe(self):
        return windows_path(BUILD / f"{self.program_name}.exe")

    def test_version_resource_names_the_product_as_its_caption_does(self):
        info = self.probe("version", self.exe())
        self.assertIsNotNone(info, "no version resource")
        name, version = self.profile["caption"].split(" ")
        major, minor = (int(part) for part in version.split("."))
        self.assertEqual(info["file"], [major, minor, 0, 0])
        self.assertEqual(info["product"], [major, minor, 0, 0])
        self.assertEqual((info["ProductName"], info["ProductVersion"], info["FileVersion"]), (name, version, version))
        self.assertEqual(info["OriginalFilename"], f"{self.program_name}.exe")
        self.assertIn(name, info["FileDescription"])
        self.assertIn(AUTHORS, info["LegalCopyright"])

    def test_manifest_asks_for_common_controls_6_as_invoker_on_windows_7_to_11(self):
        text = self.probe("manifest", self.exe())
        self.assertIsNotNone(text, "no manifest")
        root = ET.fromstring(text.encode("utf-8"))  # Windows refuses to start an exe whose manifest is malformed
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        self.assertEqual(root.find(ASM_V1 + "assemblyIdentity").get("name"), self.program_name)
        dependencies = [e.attrib for e in root.iter(ASM_V1 + "assemblyIdentity")
                        if e.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual(len(dependencies), 1)
        self.assertEqual(dependencies[0]["version"], "6.0.0.0")
        self.assertEqual(dependencies[0]["publicKeyToken"], "6595b64144ccf1df")
        levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])
        self.assertEqual({e.get("Id") for e in root.iter(COMPAT + "supportedOS")}, set(SUPPORTED_OS))

    def test_manifest_declares_per_monitor_dpi_awareness_with_fallbacks(self):
        root = ET.fromstring(self.probe("manifest", self.exe()).encode("utf-8"))
        settings = root.findall(f"{ASM_V3}application/{ASM_V3}windowsSettings")
        self.assertEqual(len(settings), 1, "the dpi settings must sit in asm.v3 application/windowsSettings")
        # Windows 10 1607 on reads dpiAwareness, the first value it knows; older ones read
        # dpiAware, where "true/pm" is per monitor on 8.1 and system-aware on 7.
        self.assertEqual([e.text.strip() for e in settings[0].iter(DPI_AWARE)], ["true/pm"])
        awareness = [e.text for e in settings[0].iter(DPI_AWARENESS)]
        self.assertEqual(len(awareness), 1)
        self.assertEqual([v.strip() for v in awareness[0].split(",")], ["PerMonitorV2", "PerMonitor"])

    def test_running_program_draws_its_controls_with_common_controls_6(self):
        self.started()
        modules = self.probe("modules", self.control_window()["pid"])
        comctl = [m for m in modules if m.lower().endswith("\\comctl32.dll")]
        self.assertEqual(len(comctl), 1, modules)
        self.assertIn("common-controls_6595b64144ccf1df_6.", comctl[0].lower(),
                      "the system's version 5 controls were loaded, not those the manifest asks for")


class ZorvaneIdentity(IdentityMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumIdentity(IdentityMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
