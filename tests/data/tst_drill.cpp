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
    for (int i = 0; i < 10; ++i)
        set.problems.append({QStringLiteral("やま%1へいく").arg(i), QStringLiteral("山"), 1, 2});
    return set;
}

data::RunPlan numbered_plan(data::DrillKind kind = data::DrillKind::Writing)
{
    return data::RunPlan::whole_set(kind, numbered_set(), QStringLiteral("もんだい1.ka3"));
}

// The number the problem's sentence carries.
int number_of(const data::Problem& problem)
{
    return problem.sentence.mid(2, 1).toInt();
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
    void result_and_retry_plan_data();
    void result_and_retry_plan();
    void retry_of_every_problem_not_right_data();
    void retry_of_every_problem_not_right();
    void retry_asks_a_problem_held_twice_as_often_as_it_went_wrong();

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
    // The run asks the plan's problems, not the first ones of the set.
    const data::ProblemSet set = numbered_set();
    const data::WritingRun run(
        data::RunPlan::practice_over(data::DrillKind::Writing,
                                     {set.problems[2], set.problems[5], set.problems[7]}),
        draws_of({0.0, 0.0}));
    QCOMPARE(run.count(), 3);
    QList<int> asked;
    for (const data::Problem& problem : run.result().asked)
        asked << number_of(problem);
    QCOMPARE(asked, (QList<int>{2, 7, 5}));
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
    data::WritingRun run(numbered_plan(), draws_of({}));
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
    QCOMPARE(run.result().missed, QList<data::Problem>{run.problem()});
    // Left in the writing stage, a problem scores nothing and is not counted as missed.
    QVERIFY(run.next());
    QVERIFY(run.next());
    QCOMPARE(run.stage(), data::WritingRun::Stage::Writing);
    QCOMPARE(run.result().missed.size(), 1);
}

void tst_drill::writing_practice_scores_nothing()
{
    data::WritingRun run(numbered_plan(), draws_of({}));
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
    data::WritingRun run(numbered_plan(), draws_of({}));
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

// What a run hands back: its problems in the order asked, those missed, the score; the
// retry asks just the missed ones, as practice, in the same drill.
void tst_drill::result_and_retry_plan_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addRow("writing") << true;
    QTest::addRow("reading") << false;
}

void tst_drill::result_and_retry_plan()
{
    QFETCH(bool, writing);
    const data::DrillKind kind = writing ? data::DrillKind::Writing : data::DrillKind::Reading;
    const QList<double> draws{0.5, 0.25, 0.75, 0.1, 0.9, 0.3, 0.6, 0.45, 0.8};
    const QList<int> order = data::ransu(10, draws_of(draws));
    const data::RunPlan plan = numbered_plan(kind);
    QCOMPARE(plan.study_label, writing ? QStringLiteral("かく,もんだい1") : QStringLiteral("よむ,もんだい1"));
    QVERIFY(!plan.practice);
    data::RunResult result;
    // Problems 2 and 5 of the asking order missed, every other one right.
    if (writing) {
        data::WritingRun run(plan, draws_of(draws));
        for (int no = 0; no < 10; ++no) {
            run.reveal();
            no == 2 || no == 5 ? run.mark_wrong() : void(run.mark_right());
            run.next();
        }
        result = run.result();
    } else {
        data::ReadingRun run(plan, draws_of(draws));
        for (int no = 0; no < 10; ++no) {
            run.check(no == 2 || no == 5 ? QStringLiteral("ちがう") : run.reading());
            run.pause_over();
        }
        result = run.result();
    }
    QCOMPARE(result.plan, plan);
    QCOMPARE(result.score, 8);
    QCOMPARE(result.asked.size(), 10);
    for (int no = 0; no < 10; ++no)
        QCOMPARE(number_of(result.asked[no]), order[no]);
    QCOMPARE(result.missed, (QList<data::Problem>{result.asked[2], result.asked[5]}));
    const data::RunPlan retry = result.retry_plan();
    QCOMPARE(retry.kind, kind);
    QVERIFY(retry.practice);
    QVERIFY(retry.study_label.isEmpty());
    QCOMPARE(retry.problems, result.missed);
}

void tst_drill::retry_of_every_problem_not_right_data()
{
    // Per problem asked: o ○, x ×, p practice and ○, - revealed only, . つぎ at once.
    QTest::addColumn<QString>("marks");
    QTest::addRow("all right") << QStringLiteral("oooooooooo");
    QTest::addRow("つぎ at once") << QStringLiteral("oo.ooooooo");
    QTest::addRow("revealed only, the last") << QStringLiteral("ooooooooo-");
    QTest::addRow("practice and ○") << QStringLiteral("poooooooo.");
    QTest::addRow("every way") << QStringLiteral("x.o-poooox");
}

// A problem of the writing drill that scores nothing without a × is unscored, not missed
// (the tally counts only the missed); the retry asks the missed and the unscored together,
// in the order they were asked.
void tst_drill::retry_of_every_problem_not_right()
{
    QFETCH(QString, marks);
    data::WritingRun run(numbered_plan(), draws_of({0.3, 0.6, 0.1, 0.9, 0.5, 0.2, 0.8, 0.4, 0.7}));
    QList<data::Problem> missed, unscored, not_right;
    for (int no = 0; no < 10; ++no) {
        const QChar mark = marks[no];
        if (mark == u'p')
            run.practice();
        if (mark != u'.')
            run.reveal();
        if (mark == u'o' || mark == u'p')
            run.mark_right();
        if (mark == u'x') {
            run.mark_wrong();
            missed << run.problem();
        } else if (mark != u'o') {
            unscored << run.problem();
        }
        if (mark != u'o')
            not_right << run.problem();
        run.next();
    }
    const data::RunResult result = run.result();
    QCOMPARE(result.score, marks.count(u'o'));
    QCOMPARE(result.missed, missed);
    QCOMPARE(result.unscored, unscored);
    const data::RunPlan retry = result.retry_plan();
    QCOMPARE(retry.problems, not_right);
    QVERIFY(retry.practice);
    QVERIFY(retry.retry);
    QVERIFY(retry.study_label.isEmpty());
    // A run over a whole set, and one over the weak kanji, are no retry.
    QVERIFY(!numbered_plan().retry);
    QVERIFY(!data::RunPlan::practice_over(data::DrillKind::Writing, not_right).retry);
}

// Problems alike in every field are one problem asked twice: the retry asks it once for each
// time it went wrong.
void tst_drill::retry_asks_a_problem_held_twice_as_often_as_it_went_wrong()
{
    const data::Problem twice{QStringLiteral("やまへいく"), QStringLiteral("山"), 1, 2};
    const data::Problem other{QStringLiteral("かわへいく"), QStringLiteral("川"), 1, 2};
    const QList<data::Problem> asked{twice, other, twice};
    QCOMPARE((data::RunResult{{}, asked, {twice}, 2, {}}.retry_plan().problems), QList<data::Problem>{twice});
    QCOMPARE((data::RunResult{{}, asked, {twice}, 0, {other, twice}}.retry_plan().problems), asked);
    QCOMPARE((data::RunResult{{}, asked, {other}, 2, {}}.retry_plan().problems), QList<data::Problem>{other});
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
    data::ReadingRun run(numbered_plan(data::DrillKind::Reading), draws_of({}));
    QCOMPARE(run.reading(), QStringLiteral("やま"));
    QCOMPARE(run.shown_sentence(), QStringLiteral("山%1へいく").arg(number_of(run.problem())));
    const auto check = run.check(entry);
    QVERIFY(check);
    QCOMPARE(check->right, right);
    QVERIFY(check->scored);
    QCOMPARE(check->mark, right ? 0 : -1);
    QCOMPARE(run.score(), right ? 1 : 0);
}

void tst_drill::reading_pause_ignores_a_second_check()
{
    data::ReadingRun run(numbered_plan(data::DrillKind::Reading), draws_of({}));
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
    data::ReadingRun run(numbered_plan(data::DrillKind::Reading), draws_of({}));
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
    QCOMPARE(run.result().missed.size(), 1);
}

void tst_drill::reading_span_outside_the_sentence()
{
    data::RunPlan plan = numbered_plan(data::DrillKind::Reading);
    for (data::Problem& problem : plan.problems)
        problem.pos = 9;  // past the end of "やまNへいく"
    data::ReadingRun run(plan, draws_of({}));
    QVERIFY(!run.usable());
    // No entry matches a problem without a reading of its own, the empty one included.
    QVERIFY(!run.check(QString())->right);
    // A span of length 0 inside the sentence is usable: the kanji stands before character p.
    for (data::Problem& problem : plan.problems) {
        problem.pos = 2;
        problem.len = 0;
    }
    data::ReadingRun zero(plan, draws_of({}));
    QVERIFY(zero.usable());
    QCOMPARE(zero.reading(), QString());
    QCOMPARE(zero.shown_sentence(), QStringLiteral("や山ま%1へいく").arg(number_of(zero.problem())));
    QVERIFY(zero.check(QString())->right);
}

void tst_drill::reading_run_ends_after_the_last_check()
{
    data::ReadingRun run(numbered_plan(data::DrillKind::Reading), draws_of({}));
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
