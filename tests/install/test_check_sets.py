#!/usr/bin/env python3
"""scripts/check_sets.py as a user runs it: its lines, its exit status, and the kanji lists
it reads. The fixtures of fixtures/sets/ are good.ka3 and copies of it with one fault each
(tests/install/make_set_fixtures.py writes them)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECKER = ROOT / "scripts" / "check_sets.py"
FIXTURES = Path(__file__).resolve().parent / "fixtures" / "sets"
KANJIDIC = Path("/usr/share/edict/kanjidic2.xml.gz")
HAS_KANJIDIC = KANJIDIC.is_file()
HAS_ALL_READERS = (HAS_KANJIDIC and shutil.which("kakasi") and shutil.which("mecab")
                   and Path("/var/lib/mecab/dic/ipadic-utf8").is_dir())


def check(*args, readers="installed"):
    """Runs the checker; readers "installed", "KANJIDIC only" or "none" (PATH without
    mecab and kakasi, and for "none" no KANJIDIC)."""
    env = dict(os.environ, LC_ALL="C.UTF-8")
    extra = []
    with tempfile.TemporaryDirectory() as empty:
        if readers != "installed":
            env["PATH"] = empty
        if readers == "none":
            extra = ["--kanjidic", str(Path(empty) / "kanjidic2.xml.gz")]
        run = subprocess.run([sys.executable, str(CHECKER), *extra, *map(str, args)],
                             capture_output=True, text=True, env=env)
    return run.returncode, run.stdout, run.stderr


def levels(out, name):
    """{None: (level, text) of the file line, n: (level, text) of problem #n} for one file."""
    found = {}
    for line in out.splitlines():
        m = re.match(rf"(OK|WARN|FAIL) +\S*{re.escape(name)}(?: #(\d+))?(.*)$", line)
        if m:
            found[int(m.group(2)) if m.group(2) else None] = (m.group(1), m.group(3))
    return found


class GoodSet(unittest.TestCase):
    def test_a_sound_set_passes_with_every_line_ok(self):
        rc, out, _ = check("--no-coverage", FIXTURES / "good.ka3")
        self.assertEqual(rc, 0, out)
        found = levels(out, "good.ka3")
        self.assertEqual(sorted(found, key=str), sorted([None, *range(1, 11)], key=str))
        self.assertEqual({lv for lv, _ in found.values()}, {"OK"}, out)
        # The katakana span of #10 (ミナト for 港) counts as kana and reads as みなと.
        self.assertIn('"ミナトに船がつく" 港 1,3', found[10][1])
        self.assertRegex(out, r"summary: 1 file\(s\), 0 with file faults; 10 problem\(s\): 10 OK, 0 WARN, 0 FAIL")


class Faults(unittest.TestCase):
    # fixture, the problem at fault (None: the file line), what the FAIL line says
    CASES = [
        ("utf8.ka3", None, "the file is UTF-8, not Shift_JIS"),
        ("bad_byte.ka3", None, "byte 0x85 at offset 259 does not decode"),
        ("not_reencoded.ka3", None, "≒ at offset 97 is written 87 90, but code page 932 writes it 81 E0"),
        ("lf_line_ends.ka3", None, "line ends must be CR LF: line 1 ends in LF alone (and 10 more)"),
        ("count_8.ka3", None, "line 1 must be the count 9, found '8'; 9 problem lines, 10 needed"),
        ("extra_line.ka3", None, "line 12: nothing may follow the 10 problems"),
        ("blank_after_comma.ka3", 4, 'not of the form "sentence","answer",pos,len'),
        ("sentence_too_long.ka3", 2, "the sentence has 11 characters, 1 to 10 allowed"),
        ("span_outside.ka3", 3, "the span 6..8 lies outside the 7-character sentence"),
        ("span_not_kana.ka3", 4, "the span く花 holds 花, which is not kana"),
        ("answer_too_long.ka3", 6, "the answer has 3 characters, 1 or 2 allowed"),
    ]

    def test_each_fault_fails_at_its_place_and_nowhere_else(self):
        for name, at, reason in self.CASES:
            with self.subTest(name):
                rc, out, _ = check("--no-coverage", FIXTURES / name)
                self.assertEqual(rc, 1, out)
                found = levels(out, name)
                self.assertEqual(found[at][0], "FAIL", out)
                self.assertIn(reason, found[at][1])
                others = {n: lv for n, (lv, _) in found.items() if n != at}
                self.assertEqual(set(others.values()) - {"OK"}, set(), out)

    def test_an_undecodable_file_has_no_problem_lines(self):
        for name in ("utf8.ka3", "bad_byte.ka3"):
            with self.subTest(name):
                _, out, _ = check("--no-coverage", FIXTURES / name)
                self.assertEqual(list(levels(out, name)), [None], out)


class Years(unittest.TestCase):
    def test_kanji_of_other_years_warn_without_failing(self):
        rc, out, _ = check("--no-coverage", FIXTURES / "other_years.ka3")
        self.assertEqual(rc, 0, out)
        found = levels(out, "other_years.ka3")
        self.assertEqual(found[3][0], "WARN")
        self.assertIn("城 is not a kanji of the first three years", found[3][1])
        self.assertEqual(found[7][0], "WARN")
        self.assertIn("the answer 山 holds no third-year kanji", found[7][1])
        self.assertEqual(found[9][0], "OK", out)   # 黒板: a second-year kanji beside a third-year one
        self.assertEqual({found[n][0] for n in found if n not in (3, 7)}, {"OK"}, out)


class Coverage(unittest.TestCase):
    def test_kanji_that_no_answer_drills_fail_by_name(self):
        rc, out, _ = check("--kanji-list", FIXTURES / "coverage-kanji.txt", FIXTURES / "good.ka3")
        self.assertEqual(rc, 1, out)
        self.assertIn("FAIL coverage: 2 of the 14 kanji of coverage-kanji.txt appear in no answer: 湖鉄", out)
        self.assertEqual({lv for lv, _ in levels(out, "good.ka3").values()}, {"OK"}, out)


class Readings(unittest.TestCase):
    # readers, the level of #5 (はじま for 始: okurigana in the span) and #8 (ゆび for 歯)
    CASES = [
        ("installed", "FAIL", HAS_ALL_READERS),
        ("KANJIDIC only", "WARN", HAS_KANJIDIC),
        ("none", "OK", True),
    ]

    def test_a_wrong_reading_fails_only_when_every_reader_was_asked(self):
        for readers, level, runs in self.CASES:
            with self.subTest(readers):
                if not runs:
                    self.skipTest(f"needs {readers}: bash scripts/install-deps.sh --tests")
                rc, out, _ = check("--no-coverage", FIXTURES / "wrong_readings.ka3", readers=readers)
                self.assertEqual(rc, 1 if level == "FAIL" else 0, out)
                found = levels(out, "wrong_readings.ka3")
                self.assertEqual((found[5][0], found[8][0]), (level, level), out)
                if level != "OK":
                    self.assertIn("はじま is not a reading of 始", found[5][1])
                    self.assertIn("is ま okurigana, to keep outside the span?", found[5][1])
                    self.assertIn("ゆび is not a reading of 歯", found[8][1])
                else:
                    self.assertIn("reading not run", found[8][1])
                    self.assertIn("readings not run", out)
                    for reader in ("KANJIDIC", "kakasi", "mecab"):
                        self.assertRegex(out, rf"note: {reader} not (installed|found).*not run")
                self.assertEqual({found[n][0] for n in found if n not in (5, 8)}, {"OK"}, out)

    @unittest.skipUnless(HAS_KANJIDIC, "needs kanjidic-xml")
    def test_kanjidic_alone_reads_joined_kanji_in_their_joined_forms(self):
        rc, out, _ = check("--no-coverage", FIXTURES / "joined_readings.ka3", readers="KANJIDIC only")
        self.assertEqual(rc, 0, out)
        found = levels(out, "joined_readings.ka3")
        self.assertEqual(len(found), 11, out)
        self.assertEqual({lv for lv, _ in found.values()}, {"OK"}, out)
        self.assertTrue(all(text.endswith("(KANJIDIC)") for n, (_, text) in found.items() if n), out)

    @unittest.skipUnless(HAS_ALL_READERS, "needs mecab, kakasi and KANJIDIC: bash scripts/install-deps.sh --tests")
    def test_each_ok_line_names_the_readers_that_confirm_it(self):
        _, out, _ = check("--no-coverage", FIXTURES / "good.ka3")
        found = levels(out, "good.ka3")
        self.assertTrue(found[1][1].endswith("reading しゅくだい (mecab, kakasi, KANJIDIC)"), out)
        # The katakana span is read as the kana it spells.
        self.assertTrue(found[10][1].endswith("reading ミナト (mecab, kakasi, KANJIDIC)"), out)


class Usage(unittest.TestCase):
    def test_usage_errors_exit_2(self):
        with tempfile.TemporaryDirectory() as folder:
            bad_list = Path(folder) / "list.txt"
            bad_list.write_text("安\n安\n", encoding="utf-8")
            cases = [
                ([], "the following arguments are required"),
                ([Path(folder) / "missing.ka3"], "no such file or folder"),
                ([folder], "no *.ka3 files in"),
                (["--kanji-list", bad_list, FIXTURES / "good.ka3"], "安 is listed already on line 1"),
            ]
            for args, message in cases:
                with self.subTest(message):
                    rc, out, err = check(*args)
                    self.assertEqual(rc, 2, out + err)
                    self.assertIn(message, err)
                    self.assertEqual(out, "")


class KanjiLists(unittest.TestCase):
    @staticmethod
    def kanji(name):
        text = (ROOT / "resources" / "sets" / name).read_text(encoding="utf-8")
        return [line for line in text.splitlines() if line and not line.startswith("#")]

    def test_the_lists_hold_each_year_once(self):
        third, earlier = self.kanji("grade3-kanji.txt"), self.kanji("grade1-2-kanji.txt")
        self.assertEqual((len(third), len(set(third))), (200, 200))
        self.assertEqual((len(earlier), len(set(earlier))), (240, 240))
        self.assertEqual(set(third) & set(earlier), set())

    @unittest.skipUnless(HAS_KANJIDIC, "needs kanjidic-xml")
    def test_the_lists_match_the_grades_of_kanjidic(self):
        import gzip
        import xml.etree.ElementTree as ET
        grades = {}
        with gzip.open(KANJIDIC) as f:
            for _, el in ET.iterparse(f):
                if el.tag == "character":
                    grades[el.findtext("literal")] = el.findtext("misc/grade")
                    el.clear()
        self.assertEqual({grades.get(c) for c in self.kanji("grade3-kanji.txt")}, {"3"})
        self.assertEqual({grades.get(c) for c in self.kanji("grade1-2-kanji.txt")}, {"1", "2"})


if __name__ == "__main__":
    unittest.main()
