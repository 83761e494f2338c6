#!/usr/bin/env python3
"""Checks problem-set files (*.ka3) of the kanji drill.

    python3 scripts/check_sets.py [--kanji-list FILE] [--earlier-list FILE]
                                  [--kanjidic FILE] PATH...

PATH is a set file or a folder whose *.ka3 files are all checked. A set file is code page
932 (Shift_JIS) text with CR LF line ends: line 1 the count 9, then ten problem lines
"sentence","answer",pos,len and nothing after. The sentence has at most ten characters; the
answer is one or two kanji; pos (1-based) and len give the span of kana in the sentence
that the answer stands for. Positions and lengths count characters.

Checked for every file: the bytes (strict code page 932 that re-encodes to the same bytes),
the line ends, the count, the problem lines and their fields. Every answer kanji should be a
third-year kanji (--kanji-list, resources/sets/grade3-kanji.txt by default); one of the
first two years (--earlier-list, resources/sets/grade1-2-kanji.txt) may join it, any other
kanji is a WARN. Over all files every third-year kanji must appear in some answer (left out
with --no-coverage, for a family's own sets).

Where Debian's dictionaries are installed (mecab with mecab-ipadic-utf8, kakasi,
kanjidic-xml), the span must be a reading of the answer: mecab's reading of the sentence
with the answer in place, kakasi's reading of the answer, or a KANJIDIC reading of its
kanji (okurigana removed; voiced, half-voiced and small-tsu forms where kanji join). When
no source gives the span it is a FAIL if all three were asked, a WARN otherwise; without
any of them the reading check is reported as not run.

One line is printed per file and per problem (OK, WARN or FAIL with the reasons), then the
coverage and a summary. Exit status: 0 without FAIL, 1 with any FAIL, 2 on a usage error.
"""
import argparse
import gzip
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

LISTS = Path(__file__).resolve().parent.parent / "resources" / "sets"
DEFAULT_KANJI_LIST = LISTS / "grade3-kanji.txt"
DEFAULT_EARLIER_LIST = LISTS / "grade1-2-kanji.txt"
DEFAULT_KANJIDIC = Path("/usr/share/edict/kanjidic2.xml.gz")
MECAB_DICS = (Path("/var/lib/mecab/dic/ipadic-utf8"), Path("/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8"))

COUNT_LINE = "9"
PROBLEMS = 10
MAX_SENTENCE = 10
PROBLEM_LINE = re.compile(r'"([^"]*)","([^"]*)",([0-9]+),([0-9]+)')
LEVELS = ("OK", "WARN", "FAIL")


class UsageError(Exception):
    pass


# ---- characters ---------------------------------------------------------------------------

def is_kanji(c):
    o = ord(c)
    return 0x4E00 <= o <= 0x9FFF or 0x3400 <= o <= 0x4DBF or 0xF900 <= o <= 0xFAFF


def is_kana(c):
    return "\u3041" <= c <= "\u3096" or c in "ゝゞ" or "\u30a1" <= c <= "\u30fa" or c in "ーヽヾ"


def hiragana(s):
    return "".join(chr(ord(c) - 0x60) if "\u30a1" <= c <= "\u30f6" else c for c in s)


VOICED = dict(zip("かきくけこさしすせそたちつてとはひふへほ", "がぎぐげござじずぜぞだぢづでどばびぶべぼ"))
HALF_VOICED = dict(zip("はひふへほ", "ぱぴぷぺぽ"))
VOICED_PLAIN = {"ち": "じ", "つ": "ず"}   # 世界中 せかいじゅう, 稲妻 いなずま


def joined_forms(reading, first, last):
    """A kanji's reading as it may sound inside a word: voiced or half-voiced when another
    kanji comes before it, its last kana a small tsu when another follows (学校 がっこう)."""
    forms = {reading}
    if not first and reading:
        for table in (VOICED, HALF_VOICED, VOICED_PLAIN):
            if reading[0] in table:
                forms.add(table[reading[0]] + reading[1:])
    if not last:
        forms |= {f[:-1] + "っ" for f in forms if len(f) >= 2 and f[-1] in "つちくき"}
    return forms


# ---- the kanji list and KANJIDIC ---------------------------------------------------------

def read_kanji_list(path):
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as e:
        raise UsageError(f"cannot read the kanji list {path}: {e}")
    kanji, seen = [], {}
    for no, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if len(line) != 1 or not is_kanji(line):
            raise UsageError(f"{path} line {no}: not one kanji: {line!r}")
        if line in seen:
            raise UsageError(f"{path} line {no}: {line} is listed already on line {seen[line]}")
        seen[line] = no
        kanji.append(line)
    if not kanji:
        raise UsageError(f"{path} lists no kanji")
    return kanji


class Kanjidic:
    """School grades and readings (okurigana removed) of the kanji."""

    def __init__(self, path):
        self.grade, self.readings = {}, {}
        with gzip.open(path, "rb") if path.suffix == ".gz" else open(path, "rb") as f:
            for _, el in ET.iterparse(f):
                if el.tag != "character":
                    continue
                literal = el.findtext("literal")
                grade = el.findtext("misc/grade")
                if grade:
                    self.grade[literal] = int(grade)
                found = set()
                for r in el.iter("reading"):
                    kind, text = r.get("r_type"), (r.text or "").replace("-", "")
                    if kind == "ja_on":
                        found.add(hiragana(text))
                    elif kind == "ja_kun":
                        found.add(text.split(".")[0])
                found.discard("")
                if found:
                    self.readings[literal] = found
                el.clear()

    def describe(self, c):
        g = self.grade.get(c)
        if g is None:
            return "not a school kanji in KANJIDIC"
        if g <= 6:
            return f"grade {g} in KANJIDIC"
        return "secondary school in KANJIDIC" if g == 8 else "a kanji for names in KANJIDIC"

    def reads(self, word, span, joined_before=False, joined_after=False):
        """Whether span splits into readings of word's kanji, one after the other; joined_before
        and joined_after tell whether the word is joined to a kanji before it (三階 さんがい)
        or to a sound after it."""
        forms = []
        for i, c in enumerate(word):
            rs = self.readings.get(c)
            if not rs:
                return False
            first = i == 0 and not joined_before
            last = i == len(word) - 1 and not joined_after
            forms.append(set().union(*(joined_forms(r, first, last) for r in rs)))
        if len(word) == 1:
            return span in forms[0]
        return any(span[:i] in forms[0] and span[i:] in forms[1] for i in range(1, len(span)))


# ---- one set file -------------------------------------------------------------------------

class Problem:
    def __init__(self, path, number, line):
        self.path, self.number, self.line = path, number, line
        self.sentence = self.answer = None
        self.pos = self.length = 0
        self.span = None          # set when the span and the answer are fit for a reading check
        self.faults = []          # (level, reason)
        self.note = ""            # what confirmed the reading, for an OK line

    def add(self, level, reason):
        self.faults.append((level, reason))

    @property
    def level(self):
        return max((lv for lv, _ in self.faults), key=LEVELS.index, default="OK")

    @property
    def drill(self):
        """The sentence with the answer in place of its span."""
        return self.sentence[:self.pos - 1] + self.answer + self.sentence[self.pos - 1 + self.length:]


class SetFile:
    def __init__(self, path):
        self.path = path
        self.faults = []
        self.problems = []

    @property
    def level(self):
        return "FAIL" if self.faults else "OK"


def decode(data):
    """(text, fault): the text is None when the bytes do not decode, the fault None when
    they are exactly code page 932."""
    # Japanese text in UTF-8 is never valid code page 932 text with kana in it, and at times
    # decodes as code page 932 all the same: the UTF-8 test comes first.
    if any(b >= 0x80 for b in data):
        try:
            data.decode("utf-8")
            return None, "the file is UTF-8, not Shift_JIS (code page 932)"
        except UnicodeDecodeError:
            pass
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError as e:
        return None, (f"not Shift_JIS (code page 932): byte 0x{data[e.start]:02X} at offset "
                      f"{e.start} does not decode")
    if text.encode("cp932") != data:
        offset = 0
        for c in text:
            written = c.encode("cp932")
            if data[offset:offset + len(written)] != written:
                raw = data[offset:offset + 2]
                return text, (f"{c} at offset {offset} is written {raw.hex(' ').upper()}, but code "
                              f"page 932 writes it {written.hex(' ').upper()}")
            offset += len(written)
        return text, "the bytes do not re-encode to themselves"
    return text, None


def read_set(path, years, kanjidic):
    f = SetFile(path)
    try:
        data = Path(path).read_bytes()
    except OSError as e:
        f.faults.append(f"cannot read: {e.strerror}")
        return f
    text, fault = decode(data)
    if fault:
        f.faults.append(fault)
        if text is None:
            return f
    if not text:
        f.faults.append("the file is empty")
        return f

    line_no, bad = 1, []
    for m in re.finditer(r"\r\n|\r|\n", text):
        if m.group() != "\r\n":
            bad.append(f"line {line_no} ends in {'LF' if m.group() == chr(10) else 'CR'} alone")
        line_no += 1
    if bad:
        more = f" (and {len(bad) - 1} more)" if len(bad) > 1 else ""
        f.faults.append(f"line ends must be CR LF: {bad[0]}{more}")
    lines = re.split(r"\r\n|\r|\n", text)
    if lines[-1] == "":
        lines.pop()
    else:
        f.faults.append(f"line {len(lines)} does not end with CR LF")

    if lines[0] != COUNT_LINE:
        f.faults.append(f"line 1 must be the count {COUNT_LINE}, found {lines[0]!r}")
    body = lines[1:]
    if len(body) < PROBLEMS:
        f.faults.append(f"{len(body)} problem lines, {PROBLEMS} needed")
    elif len(body) > PROBLEMS:
        f.faults.append(f"line {PROBLEMS + 2}: nothing may follow the {PROBLEMS} problems "
                        f"({len(body) - PROBLEMS} more line(s))")
    for number, line in enumerate(body[:PROBLEMS], 1):
        f.problems.append(check_problem(Problem(path, number, line), years, kanjidic))
    return f


def check_problem(p, years, kanjidic):
    """years: the third year's kanji and those of the years before."""
    m = PROBLEM_LINE.fullmatch(p.line)
    if not m:
        p.add("FAIL", f'not of the form "sentence","answer",pos,len: {p.line!r}')
        return p
    p.sentence, p.answer = m.group(1), m.group(2)
    for name, digits in (("pos", m.group(3)), ("len", m.group(4))):
        if len(digits) > 1 and digits[0] == "0":
            p.add("FAIL", f"{name} {digits} has a leading zero")
    p.pos, p.length = int(m.group(3)), int(m.group(4))
    s, a = p.sentence, p.answer

    if not 1 <= len(s) <= MAX_SENTENCE:
        p.add("FAIL", f"the sentence has {len(s)} characters, 1 to {MAX_SENTENCE} allowed")
    if not 1 <= len(a) <= 2:
        p.add("FAIL", f"the answer has {len(a)} characters, 1 or 2 allowed")
    not_kanji = "".join(c for c in a if not is_kanji(c))
    if not_kanji:
        p.add("FAIL", f"the answer holds {not_kanji}, which is not kanji")
    # Kanji of the first two years are known by now and may join a third-year one (漢字);
    # a later year's kanji, or an answer that drills no third-year kanji, is worth a look.
    year, earlier = years
    for c in a:
        if is_kanji(c) and c not in year and c not in earlier:
            p.add("WARN", f"{c} is not a kanji of the first three years"
                          + (f" ({kanjidic.describe(c)})" if kanjidic else ""))
    if a and all(c in earlier for c in a):
        p.add("WARN", f"the answer {a} holds no third-year kanji, only ones of earlier years")

    if p.pos < 1 or p.length < 1:
        p.add("FAIL", f"pos {p.pos} and len {p.length} must both be at least 1")
    elif p.pos + p.length - 1 > len(s):
        p.add("FAIL", f"the span {p.pos}..{p.pos + p.length - 1} lies outside the "
                      f"{len(s)}-character sentence")
    else:
        span = s[p.pos - 1:p.pos - 1 + p.length]
        not_kana = "".join(c for c in span if not is_kana(c))
        if not_kana:
            p.add("FAIL", f"the span {span} holds {not_kana}, which is not kana")
        elif a and not not_kanji and len(a) <= 2:
            p.span = span
    return p


# ---- readings -----------------------------------------------------------------------------

class Readers:
    """mecab, kakasi and KANJIDIC, each None with a note when it is not installed."""

    def __init__(self, kanjidic_path):
        self.notes = []
        self.kanjidic = None
        if kanjidic_path.is_file():
            self.kanjidic = Kanjidic(kanjidic_path)
        else:
            self.notes.append(f"KANJIDIC not found at {kanjidic_path} (apt-get install kanjidic-xml): "
                              "its readings not run")
        self.kakasi = shutil.which("kakasi")
        if not self.kakasi:
            self.notes.append("kakasi not installed (apt-get install kakasi): its readings not run")
        self.mecab = self.find_mecab()

    def find_mecab(self):
        mecab = shutil.which("mecab")
        if not mecab:
            self.notes.append("mecab not installed (apt-get install mecab mecab-ipadic-utf8): "
                              "in-context readings not run")
            return None
        dic = next((d for d in MECAB_DICS if d.is_dir()), None)
        command = [mecab] + (["-d", str(dic)] if dic else [])
        info = subprocess.run(command + ["-D"], capture_output=True, text=True, errors="replace")
        # mecab -D exits non-zero even when it works: its charset line tells.
        if not re.search(r"^charset:\s*utf-?8\s*$", info.stdout, re.I | re.M):
            self.notes.append("mecab has no UTF-8 dictionary (apt-get install mecab-ipadic-utf8): "
                              "in-context readings not run")
            return None
        return command

    @property
    def names(self):
        return [n for n, r in (("mecab", self.mecab), ("kakasi", self.kakasi), ("KANJIDIC", self.kanjidic)) if r]

    def mecab_tokens(self, sentences):
        """Per sentence a list of (surface, reading or None), or None when mecab failed."""
        if not self.mecab or not sentences:
            return [None] * len(sentences)
        fmt = "%m\t%H\n"
        run = subprocess.run(self.mecab + ["-F", fmt, "-U", fmt, "-E", "EOS\n"],
                             input="".join(s + "\n" for s in sentences).encode("utf-8"), capture_output=True)
        if run.returncode != 0:
            return [None] * len(sentences)
        result, tokens = [], []
        for line in run.stdout.decode("utf-8", "replace").split("\n"):
            if line == "EOS":
                result.append(tokens)
                tokens = []
            elif line:
                surface, _, features = line.partition("\t")
                fields = features.split(",")
                reading = fields[7] if len(fields) > 7 and fields[7] != "*" else None
                tokens.append((surface, reading and hiragana(reading)))
        return result if len(result) == len(sentences) else [None] * len(sentences)

    def kakasi_readings(self, words):
        if not self.kakasi or not words:
            return [None] * len(words)
        run = subprocess.run([self.kakasi, "-i", "utf8", "-o", "utf8", "-JH"],
                             input="".join(w + "\n" for w in words).encode("utf-8"), capture_output=True)
        lines = run.stdout.decode("utf-8", "replace").split("\n")
        if run.returncode != 0 or len(lines) < len(words):
            return [None] * len(words)
        return [r if r and all("\u3041" <= c <= "\u3096" for c in r) else None for r in lines[:len(words)]]


def mecab_reading(p, tokens):
    """mecab's reading of the answer inside the drill sentence, or (None, why)."""
    if tokens is None:
        return None, "mecab failed"
    drill, start, end = p.drill, p.pos - 1, p.pos - 1 + len(p.answer)
    at, cover = 0, []
    for surface, reading in tokens:
        i = drill.find(surface, at)
        if i < 0:
            return None, "mecab's words do not match the sentence"
        at = i + len(surface)
        if i < end and at > start:
            cover.append((i, at, surface, reading))
    if not cover:
        return None, "mecab did not find the answer"
    if any(r is None for *_, r in cover):
        return None, "mecab has no reading for " + "".join(s for _, _, s, r in cover if r is None)
    reading = "".join(r for *_, r in cover)
    before, after = drill[cover[0][0]:start], drill[end:cover[-1][1]]
    if not all(is_kana(c) for c in before + after):
        return None, f"mecab reads {before}{p.answer}{after} as one word"
    before, after = hiragana(before), hiragana(after)
    if not (reading.startswith(before) and reading.endswith(after)) or len(reading) <= len(before + after):
        return None, f"mecab reads {before}{p.answer}{after} as {reading}"
    return reading[len(before):len(reading) - len(after)], ""


def check_readings(problems, readers):
    problems = [p for p in problems if p.span is not None]
    if not readers.names:
        for p in problems:
            p.note = "reading not run"
        return
    tokens = readers.mecab_tokens([p.drill for p in problems])
    kakasi = readers.kakasi_readings([p.answer for p in problems])
    kanjidic = readers.kanjidic
    for p, toks, by_kakasi in zip(problems, tokens, kakasi):
        span = hiragana(p.span)
        joined_before = p.pos > 1 and is_kanji(p.sentence[p.pos - 2])
        joined_after = p.pos - 1 + p.length < len(p.sentence)
        # Each source: whether it could be asked for this answer, whether it gives the span,
        # and what it says otherwise.
        if not readers.mecab:
            by_mecab, mecab_says = None, "mecab not installed"
        else:
            by_mecab, mecab_says = mecab_reading(p, toks)
            mecab_says = mecab_says or f"mecab reads {by_mecab} here"
        if not readers.kakasi:
            kakasi_says = "kakasi not installed"
        else:
            kakasi_says = f"kakasi reads {by_kakasi}" if by_kakasi else "kakasi has no reading"
        kanjidic_asked = bool(kanjidic) and all(c in kanjidic.readings for c in p.answer)
        if not kanjidic:
            kanjidic_says = "KANJIDIC not installed"
        elif kanjidic_asked:
            kanjidic_says = f"not a KANJIDIC reading of {p.answer}"
        else:
            kanjidic_says = "KANJIDIC has no reading of " + "".join(c for c in p.answer if c not in kanjidic.readings)
        sources = (("mecab", by_mecab is not None, by_mecab == span, mecab_says),
                   ("kakasi", by_kakasi is not None, by_kakasi == span, kakasi_says),
                   ("KANJIDIC", kanjidic_asked,
                    kanjidic_asked and kanjidic.reads(p.answer, span, joined_before, joined_after),
                    kanjidic_says))
        agree = [name for name, _, gives, _ in sources if gives]
        if agree:
            p.note = f"reading {p.span} ({', '.join(agree)})"
            continue
        said = [says for *_, says in sources]
        # The usual slip: okurigana taken into the span (はじま for 始 in はじまる).
        stem = kanjidic and next((span[:i] for i in range(len(span) - 1, 0, -1)
                                  if kanjidic.reads(p.answer, span[:i], joined_before, True)), None)
        if stem:
            said.append(f"{p.answer} reads {stem}: is {p.span[len(stem):]} okurigana, to keep outside the span?")
        # A FAIL needs every source to have been asked; with one missing the span is unconfirmed.
        complete = all(asked for _, asked, _, _ in sources)
        p.add("FAIL" if complete else "WARN", f"{p.span} is not a reading of {p.answer}: " + "; ".join(said))


# ---- the run ------------------------------------------------------------------------------

def set_paths(args):
    paths = []
    for arg in args:
        path = Path(arg)
        if path.is_dir():
            found = sorted(path.glob("*.ka3"))
            if not found:
                raise UsageError(f"no *.ka3 files in {arg}")
            paths += [str(p) for p in found]
        elif path.exists():
            paths.append(arg)
        else:
            raise UsageError(f"no such file or folder: {arg}")
    return paths


def run(argv):
    parser = argparse.ArgumentParser(
        prog="check_sets.py", description="Checks problem-set files (*.ka3) of the kanji drill.")
    parser.add_argument("paths", nargs="+", metavar="PATH", help="a set file, or a folder of *.ka3 files")
    parser.add_argument("--kanji-list", type=Path, default=DEFAULT_KANJI_LIST,
                        help="the kanji that the answers must cover, one a line (default: %(default)s)")
    parser.add_argument("--earlier-list", type=Path, default=DEFAULT_EARLIER_LIST,
                        help="the kanji of the years before, one a line (default: %(default)s)")
    parser.add_argument("--no-coverage", action="store_true",
                        help="leave out the coverage check, for sets that are not meant to drill every kanji")
    parser.add_argument("--kanjidic", type=Path, default=DEFAULT_KANJIDIC,
                        help="KANJIDIC2 XML, gzipped or not (default: %(default)s)")
    args = parser.parse_args(argv)
    try:
        year = read_kanji_list(args.kanji_list)
        earlier = set(read_kanji_list(args.earlier_list))
        paths = set_paths(args.paths)
    except UsageError as e:
        parser.error(str(e))

    readers = Readers(args.kanjidic)
    for note in readers.notes:
        print("note:", note)
    files = [read_set(path, (set(year), earlier - set(year)), readers.kanjidic) for path in paths]
    problems = [p for f in files for p in f.problems]
    check_readings(problems, readers)

    for f in files:
        print(f"{f.level:<4} {f.path}: " + ("; ".join(f.faults) or
                                           f"Shift_JIS, CR LF, count {COUNT_LINE}, {PROBLEMS} problems"))
        for p in f.problems:
            if p.sentence is None:
                head = f"{p.path} #{p.number}"
            else:
                head = f'{p.path} #{p.number} "{p.sentence}" {p.answer} {p.pos},{p.length}'
            print(f"{p.level:<4} {head}: " + "; ".join([r for _, r in p.faults] or [p.note]))

    used = {c for p in problems if p.answer for c in p.answer}
    missing = [] if args.no_coverage else [c for c in year if c not in used]
    if args.no_coverage:
        coverage = "coverage not checked"
    else:
        coverage = f"coverage {len(year) - len(missing)}/{len(year)}"
        if missing:
            print(f"FAIL coverage: {len(missing)} of the {len(year)} kanji of {args.kanji_list.name} "
                  f"appear in no answer: {''.join(missing)}")
        else:
            print(f"OK   coverage: all {len(year)} kanji of {args.kanji_list.name} appear in the answers")

    counts = {lv: sum(p.level == lv for p in problems) for lv in LEVELS}
    failed_files = sum(f.level == "FAIL" for f in files)
    readings = ("readings checked with " + ", ".join(readers.names)) if readers.names else "readings not run"
    print(f"summary: {len(files)} file(s), {failed_files} with file faults; {len(problems)} problem(s): "
          f"{counts['OK']} OK, {counts['WARN']} WARN, {counts['FAIL']} FAIL; "
          f"{coverage}; {readings}")
    return 1 if counts["FAIL"] or failed_files or missing else 0


def main():
    sys.stdout.reconfigure(errors="backslashreplace")
    return run(sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
