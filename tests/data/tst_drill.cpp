// The runs of the two drills apart from their windows: the asking order, the marks, the
// score, the redo of the reading drill, and the arithmetic of the span.

#include "data/drill.h"

#include <QQueue>
#include <QtTest>

#include <algorithm>

namespace {

// Random draws in order; 0 once they run out.
data::RandomSource draws_of(const QList<double>& draws)
{
    auto queue = std::make_shared<QQueue<double>>();
    for (double r : draws)
        queue->enqueue(r);
    return [queue] { return queue->isEmpty() ? 0.0 : queue->dequeue(); };
}

// A full set whose problem i asks "problem i": sentence, answer, a span of two characters.
data::ProblemSet numbered_set()
{
    data::ProblemSet set;
    set.mondai_last = 9;
    for (int i = 0; i < 10; ++i) {
        set.mondai_text[i] = QStringLiteral("やま%1へいく").arg(i);
        set.mondai_kanji[i] = QStringLiteral("山");
        set.mondai_pos[i] = 1;
        set.mondai_len[i] = 2;
    }
    return set;
}

} // namespace

class tst_drill : public QObject {
    Q_OBJECT
private slots:
    void ransu_data();
    void ransu();
    void ransu_of_fewer_problems();
    void span_arithmetic_data();
    void span_arithmetic();

    void writing_marks_and_score();
    void writing_practice_scores_nothing();
    void writing_run_ends_after_its_last_problem();

    void reading_checks_exactly_data();
    void reading_checks_exactly();
    void reading_pause_ignores_a_second_check();
    void reading_redo_is_unscored_and_one_at_a_time();
    void reading_span_outside_the_sentence();
    void reading_run_ends_after_the_last_check();
};

void tst_drill::ransu_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QList<int>>("order");
    // Draws of 0 swap slot n with slot 1 each time; the final 0 leaves problem 0 first.
    QTest::addRow("all zero") << QList<double>(9, 0.0) << QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 1};
    // Draws just below 1 swap slot n with slot n - 1; the final one swaps slots 0 and 9.
    QTest::addRow("all just below one")
        << QList<double>(9, 0.999) << QList<int>{8, 9, 1, 2, 3, 4, 5, 6, 7, 0};
    QTest::addRow("final draw picks slot 5")
        << QList<double>{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.55}
        << QList<int>{6, 9, 1, 7, 2, 0, 3, 8, 4, 5};
    QTest::addRow("mixed, final 0.09 keeps problem 0 first")
        << QList<double>{0.1, 0.9, 0.3, 0.7, 0.5, 0.2, 0.8, 0.4, 0.09}
        << QList<int>{0, 5, 6, 8, 9, 3, 4, 2, 7, 1};
}

void tst_drill::ransu()
{
    QFETCH(QList<double>, draws);
    QFETCH(QList<int>, order);
    int used = 0;
    const data::RandomSource counted = [&used, source = draws_of(draws)] {
        ++used;
        return source();
    };
    const QList<int> got = data::ransu(10, counted);
    QCOMPARE(used, 9);
    QCOMPARE(got, order);
    QList<int> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    if (draws.last() < 0.1) {
        // Nothing moved after the first eight swaps: none of 1 to 9 in its own slot.
        QCOMPARE(got[0], 0);
        for (int i = 1; i < 10; ++i)
            QVERIFY(got[i] != i);
    }
}

// A retry of a few problems is shuffled by the same rule over its own count.
void tst_drill::ransu_of_fewer_problems()
{
    QCOMPARE(data::ransu(3, draws_of({0.0, 0.0})), (QList<int>{0, 2, 1}));
    QCOMPARE(data::ransu(3, draws_of({0.0, 0.999})), (QList<int>{1, 2, 0}));
    QCOMPARE(data::ransu(1, draws_of({0.7})), (QList<int>{0}));
    QCOMPARE(data::ransu(0, draws_of({})), (QList<int>{}));
    // The run asks the given problems, not the first ones of the set.
    const data::WritingRun run({2, 5, 7}, draws_of({0.0, 0.0}));
    QCOMPARE(run.jyunban(), (QList<int>{2, 7, 5}));
    QCOMPARE(run.count(), 3);
}

void tst_drill::span_arithmetic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("span");
    QTest::addColumn<QString>("replaced");
    QTest::addRow("start") << "みずうみでおよぐ" << 1 << 4 << "みずうみ" << "湖でおよぐ";
    QTest::addRow("middle") << "あおいそら" << 4 << 2 << "そら" << "あおい湖";
    QTest::addRow("end") << "あおいそら" << 5 << 1 << "ら" << "あおいそ湖";
    QTest::addRow("runs past the end") << "あおい" << 3 << 4 << "い" << "あお湖";
    QTest::addRow("starts past the end") << "あおい" << 5 << 1 << "" << "あおい湖";
    QTest::addRow("length 0") << "あおい" << 2 << 0 << "" << "あ湖おい";
}

void tst_drill::span_arithmetic()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, len);
    QFETCH(QString, span);
    QFETCH(QString, replaced);
    QCOMPARE(data::span_of(text, pos, len), span);
    QCOMPARE(data::with_span_replaced(text, pos, len, QStringLiteral("湖")), replaced);
}

void tst_drill::writing_marks_and_score()
{
    data::WritingRun run(data::all_problems(numbered_set()), draws_of({}));
    QCOMPARE(run.stage(), data::WritingRun::Stage::Writing);
    // No mark before the answer is shown.
    QVERIFY(!run.mark_right());
    QCOMPARE(run.score(), 0);
    run.reveal();
    QVERIFY(run.mark_right());
    QCOMPARE(run.stage(), data::WritingRun::Stage::Marked);
    // A problem is marked once.
    QVERIFY(!run.mark_right());
    QCOMPARE(run.score(), 1);
    QVERIFY(run.next());
    run.reveal();
    run.mark_wrong();
    QCOMPARE(run.score(), 1);
    QCOMPARE(run.missed(), QList<int>{run.current()});
    // Left in the writing stage, a problem scores nothing and is not counted as missed.
    QVERIFY(run.next());
    QVERIFY(run.next());
    QCOMPARE(run.stage(), data::WritingRun::Stage::Writing);
    QCOMPARE(run.missed().size(), 1);
}

void tst_drill::writing_practice_scores_nothing()
{
    data::WritingRun run(data::all_problems(numbered_set()), draws_of({}));
    run.practice();
    run.reveal();
    QVERIFY(!run.mark_right());
    QCOMPARE(run.score(), 0);
    // Practice belongs to its problem only.
    QVERIFY(run.next());
    QVERIFY(!run.rensyu_chu());
    run.reveal();
    QVERIFY(run.mark_right());
    QCOMPARE(run.score(), 1);
}

void tst_drill::writing_run_ends_after_its_last_problem()
{
    data::WritingRun run(data::all_problems(numbered_set()), draws_of({}));
    for (int i = 0; i < 9; ++i) {
        QVERIFY(!run.at_last());
        run.reveal();
        run.mark_right();
        QVERIFY(run.next());
    }
    QVERIFY(run.at_last());
    run.reveal();
    run.mark_right();
    QVERIFY(!run.next());
    QCOMPARE(run.mondai_no(), 9);
    QCOMPARE(run.score(), 10);
}

void tst_drill::reading_checks_exactly_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("right");
    QTest::addRow("the reading") << "やま" << true;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("katakana") << "ヤマ" << false;
    QTest::addRow("half-width kana") << "ﾔﾏ" << false;
    QTest::addRow("trailing blank") << "やま " << false;
    QTest::addRow("part of it") << "や" << false;
}

void tst_drill::reading_checks_exactly()
{
    QFETCH(QString, entry);
    QFETCH(bool, right);
    data::ReadingRun run(numbered_set(), data::all_problems(numbered_set()), draws_of({}));
    QCOMPARE(run.reading(), QStringLiteral("やま"));
    QCOMPARE(run.shown_sentence(), QStringLiteral("山%1へいく").arg(run.current()));
    const auto check = run.check(entry);
    QVERIFY(check);
    QCOMPARE(check->right, right);
    QVERIFY(check->scored);
    QCOMPARE(check->mark, right ? 0 : -1);
    QCOMPARE(run.score(), right ? 1 : 0);
}

void tst_drill::reading_pause_ignores_a_second_check()
{
    data::ReadingRun run(numbered_set(), data::all_problems(numbered_set()), draws_of({}));
    QVERIFY(run.check(QStringLiteral("やま")));
    QVERIFY(run.tasikame_chu());
    QVERIFY(!run.check(QStringLiteral("やま")));
    QVERIFY(!run.redo());
    QCOMPARE(run.score(), 1);
    QVERIFY(run.pause_over());
    QCOMPARE(run.mondai_no(), 1);
    QVERIFY(!run.tasikame_chu());
}

void tst_drill::reading_redo_is_unscored_and_one_at_a_time()
{
    data::ReadingRun run(numbered_set(), data::all_problems(numbered_set()), draws_of({}));
    // The first problem cannot be redone.
    QVERIFY(!run.can_redo());
    QVERIFY(!run.redo());
    // Answered wrong, then redone right: no point.
    run.check(QStringLiteral("ちがう"));
    run.pause_over();
    QVERIFY(run.can_redo());
    QVERIFY(run.redo());
    QCOMPARE(run.mondai_no(), 0);
    QVERIFY(run.naosi());
    QVERIFY(!run.redo());
    const auto redone = run.check(QStringLiteral("やま"));
    QVERIFY(redone->right);
    QVERIFY(!redone->scored);
    QCOMPARE(run.score(), 0);
    // Back to the problem that was current before, which can be redone again.
    QVERIFY(run.pause_over());
    QCOMPARE(run.mondai_no(), 1);
    QVERIFY(!run.naosi());
    QVERIFY(run.can_redo());
    // Answered right, then redone wrong: the point stays.
    run.check(QStringLiteral("やま"));
    run.pause_over();
    run.redo();
    run.check(QString());
    QCOMPARE(run.score(), 1);
    QCOMPARE(run.missed().size(), 1);
}

void tst_drill::reading_span_outside_the_sentence()
{
    data::ProblemSet set = numbered_set();
    for (int i = 0; i < 10; ++i)
        set.mondai_pos[i] = 9;  // past the end of "やまNへいく"
    data::ReadingRun run(set, data::all_problems(set), draws_of({}));
    QVERIFY(!run.usable());
    // No entry matches a problem without a reading of its own, the empty one included.
    QVERIFY(!run.check(QString())->right);
    // A span of length 0 inside the sentence is usable: the kanji stands before character p.
    set.mondai_pos.fill(2);
    set.mondai_len.fill(0);
    data::ReadingRun zero(set, data::all_problems(set), draws_of({}));
    QVERIFY(zero.usable());
    QCOMPARE(zero.reading(), QString());
    QCOMPARE(zero.shown_sentence(), QStringLiteral("や山ま%1へいく").arg(zero.current()));
    QVERIFY(zero.check(QString())->right);
}

void tst_drill::reading_run_ends_after_the_last_check()
{
    data::ReadingRun run(numbered_set(), data::all_problems(numbered_set()), draws_of({}));
    for (int i = 0; i < 9; ++i) {
        run.check(QStringLiteral("やま"));
        QVERIFY(run.pause_over());
    }
    run.check(QStringLiteral("やま"));
    QVERIFY(!run.pause_over());
    // The last problem cannot be redone, and nothing more is taken.
    QVERIFY(!run.redo());
    QVERIFY(!run.check(QStringLiteral("やま")));
    QCOMPARE(run.score(), 10);
}

QTEST_APPLESS_MAIN(tst_drill)
#include "tst_drill.moc"
