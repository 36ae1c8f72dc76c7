"""Soak: many creatures, then cycles of Add five and Close all through the real menu. After
every Close all the program's windows, timers, components, creatures and GDI objects are
back at their level and its memory does not creep; no error box ever shows; Exit still
saves and ends with 255.

Short by default (the test command); the long form, at least five minutes a program:
    SOAK_START=99 SOAK_CYCLES=30 SOAK_FLY_SECONDS=8 python3 -m unittest test_soak -v
(scripts/soak.sh runs exactly that.)
"""
import os
import time
import unittest

from harness import ADD_FIVE, CLOSE_ALL, EXIT, PROFILES, WineTestCase, reg_set_dword, reg_values, wait_for

START = int(os.environ.get("SOAK_START", 20))
CYCLES = int(os.environ.get("SOAK_CYCLES", 3))
FLY_SECONDS = float(os.environ.get("SOAK_FLY_SECONDS", 1))
FRAME_BYTES = {name: profile["frame"] ** 2 * 4 for name, profile in PROFILES.items()}
# Memory the process may gain over the whole soak beyond the frames it prepared on the way
# (allocator slack); a leak of one creature a cycle would pass it within a few cycles.
MEMORY_SLACK_KIB = 3 * 1024


class SoakMixin:
    time_limit = int(180 + 2 * START + CYCLES * (FLY_SECONDS + 20))

    def figures(self, program):
        f = self.counts()
        del f["ticks"], f["presentations"]
        f["windows"] = int(self.probe("count", self.control_window()["pid"]))
        f["rss_kib"] = program.rss_kib()
        return f

    def close_all(self):
        self.choose(CLOSE_ALL)
        wait_for(lambda: not self.sprite_windows(visible_only=False), timeout=30, what="every creature to go")

    def test_add_five_and_close_all_cycles_leave_nothing_behind(self):
        reg_set_dword(self.profile["key"], "Flies", START)
        program = self.started(START)
        time.sleep(FLY_SECONDS)
        self.close_all()
        base = self.figures(program)
        self.assertEqual(base["creatures"], 0)
        print(f"\n{self.program_name} after Close all of {START}: {base}")
        frame_kib = FRAME_BYTES[self.program_name] // 1024
        for cycle in range(1, CYCLES + 1):
            self.choose(ADD_FIVE)
            self.wait_sprites(5)
            during = self.figures(program)
            self.assertEqual(during["creatures"], 5)
            time.sleep(FLY_SECONDS)
            self.close_all()
            now = self.figures(program)
            grown = now["prepared"] - base["prepared"]  # frames seen for the first time stay prepared
            for kind in ("components", "creatures", "timers", "windows"):
                self.assertEqual(now[kind], base[kind], f"cycle {cycle}: {kind} {base} -> {now}")
            self.assertEqual(now["gdi"] - 2 * grown, base["gdi"], f"cycle {cycle}: GDI objects {base} -> {now}")
            self.assertLessEqual(now["rss_kib"] - base["rss_kib"], grown * frame_kib + MEMORY_SLACK_KIB,
                                 f"cycle {cycle}: memory {base} -> {now}")
            self.assertIsNone(self.probe("find", "#32770"), "an error box showed")
        print(f"{self.program_name} after {CYCLES} cycles: {now}")
        self.choose(EXIT)
        self.assertEqual(program.wait(timeout=60), 255)
        self.assertEqual(reg_values(self.profile["key"])["Flies"], ("REG_DWORD", hex(START)))


class ZorvaneSoak(SoakMixin, WineTestCase):
    program_name = "Zorvane"


class QuellumSoak(SoakMixin, WineTestCase):
    program_name = "Quellum"


if __name__ == "__main__":
    unittest.main()
