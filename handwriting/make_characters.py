#!/usr/bin/env python3
"""Writes characters.txt: the characters a third-year child writes, which the handwriting
model is cut down to. The kanji of school years 1-3 come from KANJIDIC2's grade field
(Debian package kanjidic-xml); the kana are the hiragana and katakana letters of Unicode.

    python3 make_characters.py [/usr/share/edict/kanjidic2.xml.gz] > characters.txt
"""
import gzip
import re
import sys

EXPECTED = {1: 80, 2: 160, 3: 200}   # the national allocation, unchanged for years 1-3 in 2020


def kanji_by_grade(path):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    version = re.search(r"<database_version>([^<]*)</database_version>", text).group(1)
    grades = {g: [] for g in EXPECTED}
    for block in re.finditer(r"<character>(.*?)</character>", text, re.S):
        body = block.group(1)
        literal = re.search(r"<literal>([^<]*)</literal>", body).group(1)
        grade = re.search(r"<grade>(\d+)</grade>", body)
        if grade and int(grade.group(1)) in grades:
            grades[int(grade.group(1))].append(literal)
    return version, grades


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/edict/kanjidic2.xml.gz"
    version, grades = kanji_by_grade(path)
    for grade, count in EXPECTED.items():
        if len(grades[grade]) != count:
            sys.exit(f"grade {grade}: {len(grades[grade])} kanji in {path}, expected {count}")
    hiragana = [chr(c) for c in range(0x3041, 0x3097)]          # ぁ .. ゖ
    katakana = [chr(c) for c in range(0x30A1, 0x30FB)] + ["ー"]  # ァ .. ヺ and the long-vowel mark
    out = sys.stdout
    out.write("# The characters a child in the third school year writes: the kanji of school\n"
              "# years 1-3 (80 + 160 + 200, the national allocation in force since 2020), then\n"
              "# hiragana and katakana. One character a line; lines starting with # are comments.\n"
              f"# Kanji from KANJIDIC2 database version {version} (Debian package kanjidic-xml),\n"
              "# by its grade field, in code point order within each grade.\n"
              "# Made by make_characters.py; run it again rather than editing this file.\n")
    for grade in EXPECTED:
        out.write(f"# grade {grade}: {len(grades[grade])} kanji\n")
        out.writelines(c + "\n" for c in sorted(grades[grade]))
    out.write(f"# hiragana: {len(hiragana)}\n")
    out.writelines(c + "\n" for c in hiragana)
    out.write(f"# katakana: {len(katakana)}\n")
    out.writelines(c + "\n" for c in katakana)


if __name__ == "__main__":
    main()
