// kanji_hw_measure_reference MODEL TABLE [WRITINGS]
//
// The second look on handwriting made from the stroke-order table (reference_writing.h):
// each kanji of grade 3 (resources/sets/grade3-kanji.txt) and of grades 1-2
// (characters.txt) written WRITINGS times (4 unless given) alone on the board and as often
// as one half of a two-character answer. Prints, for none of the levers of LookOptions,
// each alone, the drill's options and the drill's options without each, the writings whose
// kanji is among the first five candidates and the kanji that are in at least half of their
// writings, with the writings gained and lost; then the median time of one character's
// check with the drill's options.

#include "reference_writing.h"

#include "handwriting/answer_check.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace handwriting;

namespace {

struct Variant {
    QString name;
    LookOptions options;
    int against;  // the variant the gains and losses are counted against
};

const char* box_name(RecognitionBox b)
{
    switch (b) {
    case RecognitionBox::Area:
        return "the area";
    case RecognitionBox::SquareArea:
        return "a square around the area";
    case RecognitionBox::AroundStrokes:
        return "a square around the strokes";
    }
    return "";
}

std::vector<bool> hits(Recognizer& recognizer, const QList<ReferenceTrial>& trials,
                       const LookOptions& options)
{
    std::vector<bool> out;
    for (const ReferenceTrial& t : trials) {
        const QList<CharacterCheck> checks =
            check_answer(recognizer, t.answer, t.strokes, t.board, options);
        out.push_back(checks.value(t.index).verdict == Verdict::Seen);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODEL TABLE [WRITINGS]\n", argv[0]);
        return 2;
    }
    QString error;
    const std::optional<StrokeOrder> table = StrokeOrder::load(QString::fromLocal8Bit(argv[2]), &error);
    if (!table) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const int writings = argc > 3 ? std::max(1, atoi(argv[3])) : 4;
    Recognizer recognizer(QString::fromLocal8Bit(argv[1]));
    if (!recognizer.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(recognizer.error_string()));
        return 1;
    }

    // Against none of the levers: each alone. Against the drill's options: each taken away
    // or, for the box, each other box.
    const LookOptions drill;
    const LookOptions none{false, false, RecognitionBox::Area};
    std::vector<Variant> variants = {{QStringLiteral("none of the levers"), none, 0}};
    LookOptions o = none;
    o.drop_hooks = true;
    variants.push_back({QStringLiteral("  + hooks dropped"), o, 0});
    o = none;
    o.answer_script_only = true;
    variants.push_back({QStringLiteral("  + the answer's script only"), o, 0});
    for (RecognitionBox b : {RecognitionBox::SquareArea, RecognitionBox::AroundStrokes}) {
        o = none;
        o.box = b;
        variants.push_back({QStringLiteral("  + box: ") + QLatin1String(box_name(b)), o, 0});
    }
    const int drill_at = int(variants.size());
    variants.push_back({QStringLiteral("the drill's options"), drill, 0});
    o = drill;
    o.drop_hooks = false;
    variants.push_back({QStringLiteral("  without dropping hooks"), o, drill_at});
    o = drill;
    o.answer_script_only = false;
    variants.push_back({QStringLiteral("  without the script filter"), o, drill_at});
    for (RecognitionBox b : {RecognitionBox::Area, RecognitionBox::SquareArea,
                             RecognitionBox::AroundStrokes}) {
        if (b == drill.box)
            continue;
        o = drill;
        o.box = b;
        variants.push_back({QStringLiteral("  box: ") + QLatin1String(box_name(b)), o, drill_at});
    }

    const QStringList grade3 = characters_in_file(QStringLiteral(KANJI_HW_GRADE3));
    const QString list = QStringLiteral(KANJI_HW_CHARACTERS);
    const QStringList grade12 =
        characters_in_section(list, QStringLiteral("grade 1")) + characters_in_section(list, QStringLiteral("grade 2"));
    const struct {
        const char* name;
        QList<ReferenceTrial> trials;
    } groups[] = {
        {"grade 3, alone", reference_trials(*table, grade3, writings, false)},
        {"grade 3, in a two-character answer", reference_trials(*table, grade3, writings, true)},
        {"grades 1-2, alone", reference_trials(*table, grade12, writings, false)},
        {"grades 1-2, in a two-character answer", reference_trials(*table, grade12, writings, true)},
    };

    for (const auto& g : groups) {
        std::printf("%s: %lld writings of %d kanji\n", g.name, qlonglong(g.trials.size()),
                    int(g.trials.size() / writings));
        std::vector<std::vector<bool>> results;
        for (const Variant& v : variants) {
            results.push_back(hits(recognizer, g.trials, v.options));
            const std::vector<bool>& h = results.back();
            const std::vector<bool>& base = results[std::size_t(v.against)];
            int hit = 0, gained = 0, lost = 0;
            for (std::size_t i = 0; i < h.size(); ++i) {
                hit += h[i];
                gained += h[i] && !base[i];
                lost += !h[i] && base[i];
            }
            // A kanji counts as seen when it is among the first five in at least half of its
            // writings (the trials hold each kanji's writings one after the other).
            int kanji_seen = 0;
            for (std::size_t i = 0; i < h.size(); i += std::size_t(writings))
                kanji_seen += 2 * std::count(h.begin() + i, h.begin() + i + writings, true) >= writings;
            std::printf("  %-42s %5d/%d = %5.1f %%  kanji %3d/%d = %5.1f %%", qPrintable(v.name), hit,
                        int(h.size()), 100.0 * hit / std::max<std::size_t>(1, h.size()), kanji_seen,
                        int(h.size()) / writings, 100.0 * kanji_seen * writings / std::max<std::size_t>(1, h.size()));
            if (&v != &variants.front())
                std::printf("  (+%d -%d against %s)", gained, lost,
                            v.against == 0 ? "none" : "the drill's");
            std::printf("\n");
        }
    }

    // One character's check as the drill does it, on the grade-3 kanji alone.
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        for (const ReferenceTrial& trial : groups[0].trials) {
            t.start();
            check_answer(recognizer, trial.answer, trial.strokes, trial.board);
            ns.push_back(t.nsecsElapsed());
        }
    }
    std::sort(ns.begin(), ns.end());
    std::printf("one grade-3 kanji checked with the drill's options: median %.3f ms over %zu "
                "(90th percentile %.3f ms)\n",
                ns[ns.size() / 2] / 1e6, ns.size(), ns[ns.size() * 9 / 10] / 1e6);
    return 0;
}
