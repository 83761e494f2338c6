// kanji_hw_measure MODEL [REPEATS]
//
// Prints for one model file, on the fixtures: the hit rate (first candidate, first five),
// the median time of one recognition with and without loading the model first, and the
// process's resident memory before loading, with the model loaded and after the recogniser
// is gone. Run it once per model so that one model's pages do not count for another.

#include "fixture.h"

#include "handwriting/answer_check.h"
#include "handwriting/split.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace handwriting;

namespace {

// Takes the number from the VmRSS line that Linux gives for the process, such as 1234 from "VmRSS:
// 1234 kB". The result is -1 when the file cannot be opened or has no such line.
long resident_kib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Works on its own copy, so sorting leaves the caller's samples in order. An even number of
// samples gives the upper of the two middle ones; none gives 0.
double median_ms(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns.empty() ? 0 : ns[ns.size() / 2] / 1e6;
}

struct Piece {
    Strokes strokes;
    QSizeF area;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODEL [REPEATS]\n", argv[0]);
        return 2;
    }
    const QString model = QString::fromLocal8Bit(argv[1]);
    // At least one round is run: atoi gives 0 for text that is not a number, which becomes 1.
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    QString error;
    const QList<Fixture> fixtures = read_fixtures(QStringLiteral(KANJI_HW_FIXTURES), &error);
    if (fixtures.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // What one recognition is given: a whole board, or one half of a two-character board.
    std::vector<Piece> pieces;
    for (const Fixture& f : fixtures) {
        if (f.answer.size() == 1) {
            pieces.push_back({f.strokes, f.board});
            continue;
        }
        const SplitStrokes h = split_strokes(f.strokes, f.board.width());
        pieces.push_back({h.left, QSizeF(h.split_x, f.board.height())});
        Strokes right = h.right;
        // The right half gets its own area starting at the split line, so its points move left by
        // the same amount. With a board 300 wide split at 160, a point at x 200 becomes 40 in an
        // area 140 wide.
        for (Stroke& s : right) {
            for (QPointF& p : s)
                p.rx() -= h.split_x;
        }
        pieces.push_back({right, QSizeF(f.board.width() - h.split_x, f.board.height())});
    }

    std::printf("model %s: %lld bytes\n", qPrintable(model), QFileInfo(model).size());
    // Read before any recogniser exists, as the baseline for the later figures.
    const long before = resident_kib();
    long loaded = 0;
    {
        // The enclosing block ends this recogniser's life before the last memory reading.
        Recognizer recognizer(model);
        QElapsedTimer t;
        t.start();
        // Doubles as the check that the model works: an empty result ends the program with the
        // recogniser's error. pieces[0] exists because there is at least one fixture and each adds
        // a piece.
        if (recognizer.recognize(pieces[0].strokes, pieces[0].area, kCandidatesLooked).isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(recognizer.error_string()));
            return 1;
        }
        // Taken before the hit-rate loop, so that the loop does not count towards the first
        // recognition.
        const qint64 first_ns = t.nsecsElapsed();

        int characters = 0, first = 0, top_five = 0;
        for (const Fixture& f : fixtures) {
            QStringList firsts;
            for (const CharacterCheck& c : check_answer(recognizer, f.answer, f.strokes, f.board)) {
                ++characters;
                // The comparison adds 1 for a hit and 0 otherwise.
                first += c.first_candidate == c.character;
                top_five += c.verdict == Verdict::Seen;
                firsts << c.first_candidate + (c.verdict == Verdict::Seen ? "" : "(not in 5)");
            }
            std::printf("  %-9s %-4s -> %s\n", qPrintable(f.name), qPrintable(f.answer),
                        qPrintable(firsts.join(u' ')));
        }
        std::printf("hit rate: first candidate %d/%d, first five %d/%d\n", first, characters,
                    top_five, characters);

        // Every piece is timed in each round, so 50 rounds over 20 pieces give 1000 samples. The
        // recogniser has already been used above, which keeps the first call out of this median.
        std::vector<qint64> warm;
        for (int r = 0; r < repeats; ++r) {
            for (const Piece& p : pieces) {
                t.start();
                recognizer.recognize(p.strokes, p.area, kCandidatesLooked);
                warm.push_back(t.nsecsElapsed());
            }
        }
        // Has to be read inside the block, while the recogniser is still alive.
        loaded = resident_kib();
        std::printf("first recognition of this process, with the load: %.2f ms\n", first_ns / 1e6);
        std::printf("recognition, model loaded: median %.3f ms over %zu\n", median_ms(warm),
                    warm.size());
    }
    const long after = resident_kib();

    std::vector<qint64> cold;
    // Each round builds a new recogniser, with the timer already running, so construction is part
    // of the sample; destruction is not, as the time is taken before the scope ends. One piece is
    // used per round, in turn: with 3 pieces, round 4 takes pieces[1].
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer t;
        t.start();
        Recognizer recognizer(model);
        recognizer.recognize(pieces[size_t(r) % pieces.size()].strokes,
                             pieces[size_t(r) % pieces.size()].area, kCandidatesLooked);
        cold.push_back(t.nsecsElapsed());
    }
    std::printf("recognition with the load (file in the page cache): median %.3f ms over %d\n",
                median_ms(cold), repeats);
    std::printf("resident memory: %ld KiB before, %ld KiB loaded (+%ld), %ld KiB after the "
                "recogniser is gone\n",
                before, loaded, loaded - before, after);
    return 0;
}
