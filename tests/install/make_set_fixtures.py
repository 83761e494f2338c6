#!/usr/bin/env python3
"""Writes the problem-set fixtures of fixtures/sets/ for test_check_sets.py.

good.ka3 is a sound set; every other fixture is good.ka3 with one fault, at the problem
that test_check_sets.py names for it. Run it again after changing a fixture here:
python3 tests/install/make_set_fixtures.py
"""
import pathlib

GOOD = [
    ("しゅくだいをする", "宿題", 1, 5),
    ("はしをわたる", "橋", 1, 2),
    ("えきまであるく", "駅", 1, 2),
    ("にわにさく花", "庭", 1, 2),
    ("テストがはじまる", "始", 5, 2),
    ("びょういんへいく", "病院", 1, 5),
    ("さかをのぼる", "坂", 1, 2),
    ("ゆびでかぞえる", "指", 1, 2),
    ("おさらをあらう", "皿", 2, 2),
    ("ミナトに船がつく", "港", 1, 3),     # a span in katakana
]


def lines(problems, count="9"):
    return [count] + [f'"{s}","{a}",{p},{n}' for s, a, p, n in problems]


def changed(number, problem):
    problems = list(GOOD)
    problems[number - 1] = problem
    return problems


def cp932(lines_, end="\r\n"):
    return "".join(line + end for line in lines_).encode("cp932")


def main():
    folder = pathlib.Path(__file__).resolve().parent / "fixtures" / "sets"
    folder.mkdir(parents=True, exist_ok=True)
    good = cp932(lines(GOOD))
    sets = {
        "good.ka3": good,
        "utf8.ka3": "".join(line + "\r\n" for line in lines(GOOD)).encode("utf-8"),
        # 85 40: a code that code page 932 leaves unassigned.
        "bad_byte.ka3": good.replace("船".encode("cp932"), b"\x85\x40"),
        # ≒ in the NEC row: code page 932 decodes it, but writes ≒ as 81 E0.
        "not_reencoded.ka3": good.replace("花".encode("cp932"), b"\x87\x90"),
        "lf_line_ends.ka3": cp932(lines(GOOD), "\n"),
        # What saving nine problems writes: the count 8 and nine lines.
        "count_8.ka3": cp932(lines(GOOD[:9], "8")),
        "extra_line.ka3": good + b"\r\n",
        "blank_after_comma.ka3": cp932(lines(GOOD)[:4] + ['"にわにさく花", "庭",1,2'] + lines(GOOD)[5:]),
        "sentence_too_long.ka3": cp932(lines(changed(2, ("川にかかるはしをわたる", "橋", 6, 2)))),
        "span_outside.ka3": cp932(lines(changed(3, ("えきまであるく", "駅", 6, 3)))),
        "span_not_kana.ka3": cp932(lines(changed(4, ("にわにさく花", "庭", 5, 2)))),
        "answer_too_long.ka3": cp932(lines(changed(6, ("びょういんへいく", "大病院", 1, 5)))),
        # A later year's kanji (城, fourth year), an answer of the first year only (山), and
        # one that joins a second-year kanji to a third-year one (黒板), which is fine.
        "other_years.ka3": cp932(lines(changed(3, ("しろが見える", "城", 1, 2))[:6]
                                       + [("やまにのぼる", "山", 1, 2), GOOD[7],
                                          ("こくばんに字をかく", "黒板", 1, 4), GOOD[9]])),
        # Readings that only KANJIDIC's forms of joined kanji give: small tsu, voiced and
        # half-voiced kana where two kanji meet, or where the span follows a kanji (三がい).
        "joined_readings.ka3": cp932(lines([
            ("がっきゅうしんぶん", "学級", 1, 5),
            ("はっぴょうする", "発表", 1, 5),
            ("しゅっぱつの時間", "出発", 1, 5),
            ("じんじゃにおまいり", "神社", 1, 4),
            ("父のしごと", "仕事", 3, 3),
            ("ふでばこをあける", "筆箱", 1, 4),
            ("はなぢが出る", "鼻血", 1, 3),
            ("うわぎをきる", "上着", 1, 3),
            ("三がいにすむ", "階", 2, 2),
            ("はっしゃする", "発", 1, 2),
        ])),
        # The okurigana in the span (はじま) and a kanji that does not read ゆび (歯).
        "wrong_readings.ka3": cp932(lines(changed(5, ("テストがはじまる", "始", 5, 3))[:7]
                                          + [("ゆびでかぞえる", "歯", 1, 2)] + GOOD[8:])),
    }
    for name, data in sets.items():
        (folder / name).write_bytes(data)
    drilled = sorted({c for _, a, _, _ in GOOD for c in a}, key=lambda c: c.encode("cp932"))
    (folder / "coverage-kanji.txt").write_text(
        "# The kanji that good.ka3 drills, and two it does not: 湖 and 鉄.\n"
        + "".join(c + "\n" for c in drilled + ["湖", "鉄"]), encoding="utf-8")
    print(f"wrote {len(sets)} sets and a kanji list into {folder}")


if __name__ == "__main__":
    main()
