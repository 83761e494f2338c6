/*
 * Turns the checks of a written answer into short texts for the child and runs those checks as
 * jobs off the calling thread. look() gives each request a number and hands a job to the runner;
 * the job makes the texts and queues them back to the object's own thread, where tell() emits them
 * only if the number is still the latest. The sources are found beforehand, and a missing one
 * switches off only its own look.
 */
#include "writing/second_look.h"

#include <QFileInfo>
#include <QMetaObject>

#if defined(KANJI_HANDWRITING)
#include "handwriting/recognizer.h"
#endif

namespace writing {

namespace {

QString quoted(const QString& text)
{
    return u'「' + text + u'」';
}

// One character's part of a two-character answer's look.
QString character_text(const handwriting::CharacterCheck& c)
{
    using handwriting::Verdict;
    switch (c.verdict) {
    case Verdict::Seen:
        return QStringLiteral("%1は 見えたよ。").arg(quoted(c.character));
    case Verdict::NotSeen:
        if (c.first_candidate.isEmpty())
            return QStringLiteral("%1は 見えなかったよ。").arg(quoted(c.character));
        return QStringLiteral("%1は%2に 見えたよ。").arg(quoted(c.character), quoted(c.first_candidate));
    case Verdict::NoStrokes:
        return QStringLiteral("%1は 見つからなかったよ。").arg(quoted(c.character));
    case Verdict::Unavailable:
        break;
    }
    return {};
}

// A fault of one character: how many strokes, or which stroke.
QString order_fault(const handwriting::OrderCheck& c)
{
    using handwriting::OrderVerdict;
    switch (c.verdict) {
    case OrderVerdict::TooFew:
    case OrderVerdict::TooMany:
        return QStringLiteral("%1かく で かくよ（%2かく だったね）").arg(c.expected).arg(c.written);
    case OrderVerdict::OutOfOrder:
        return QStringLiteral("%1かくめ の 書き順が ちがうかも").arg(c.stroke);
    case OrderVerdict::Reversed:
        return QStringLiteral("%1かくめ は むきが ぎゃくかも").arg(c.stroke);
    // No fault to put into words; order_text() passes over a character whose text is empty.
    default:
        return {};
    }
}

} // namespace

// One unavailable verdict drops the whole text. With two characters, one seen and the other taken
// for something else, the result has two lines: for 日 seen and 本 read as 木, 「日」は 見えたよ。 and then
// 「本」は「木」に 見えたよ。
LookText second_look_text(const QList<handwriting::CharacterCheck>& checks)
{
    using handwriting::Verdict;
    bool written = false;
    bool seen = true;
    QString answer;
    for (const handwriting::CharacterCheck& c : checks) {
        if (c.verdict == Verdict::Unavailable)
            return {};
        answer += c.character;
        written = written || c.verdict != Verdict::NoStrokes;
        seen = seen && c.verdict == Verdict::Seen;
    }
    // This must come before the praise: for an empty list `seen` is still true, and the child
    // would be praised for nothing.
    if (!written)
        return {};
    if (seen)
        return {QStringLiteral("コンピュータにも%1に見えたよ").arg(quoted(answer)), true};
    // A lone character without strokes has already returned above, so here it was written but not
    // seen.
    if (checks.size() == 1) {
        const QString& first = checks.front().first_candidate;
        return {first.isEmpty() ? QStringLiteral("コンピュータには%1に見えなかったよ").arg(quoted(answer))
                                : QStringLiteral("コンピュータには%1に見えたよ").arg(quoted(first)),
                false};
    }
    // Character by character, those the computer saw first, so that the child finds at once
    // which one it did not.
    QStringList lines;
    for (const handwriting::CharacterCheck& c : checks)
        if (c.verdict == Verdict::Seen)
            lines << character_text(c);
    for (const handwriting::CharacterCheck& c : checks)
        if (c.verdict != Verdict::Seen)
            lines << character_text(c);
    return {lines.join(u'\n'), false};
}

// The first fault in the answer's order wins, even after characters written right, so the child
// gets one thing to mend at a time.
LookText order_text(const QList<handwriting::OrderCheck>& checks)
{
    using handwriting::OrderVerdict;
    bool any_right = false;
    for (const handwriting::OrderCheck& c : checks) {
        if (c.verdict == OrderVerdict::Right) {
            any_right = true;
            continue;
        }
        const QString fault = order_fault(c);
        if (fault.isEmpty())
            continue;
        if (checks.size() == 1)
            return {fault, false};
        // A stroke count is said of the character itself, a stroke number belongs to it, hence the
        // different particle: 5 expected and 4 written for 本 gives 「本」は 5かく で かくよ（4かく だったね）.
        const bool count = c.verdict == OrderVerdict::TooFew || c.verdict == OrderVerdict::TooMany;
        return {quoted(c.character) + (count ? QStringLiteral("は ") : QStringLiteral("の ")) + fault, false};
    }
    // Every character was passed over, so there is nothing to praise.
    if (!any_right)
        return {};
    return {QStringLiteral("書き順も ばっちり！"), true};
}

LookSources look_sources_in(const QString& program_folder)
{
#if defined(KANJI_HANDWRITING)
    const QString model = program_folder + u'/' + QLatin1String(handwriting::kModelFileName);
#else
    const QString model;
#endif
    return find_look_sources(model, program_folder + u'/' + QLatin1String(handwriting::kStrokeOrderFileName));
}

LookSources find_look_sources(const QString& model_file, const QString& stroke_order_file)
{
    LookSources sources;
#if defined(KANJI_HANDWRITING)
    // This recogniser is temporary and only tells whether the model can be used; SecondLook makes
    // its own from the same path.
    if (!model_file.isEmpty() && handwriting::Recognizer(model_file).model_available()) {
        sources.model_file = model_file;
    } else {
        // An empty path has no file name, so the message falls back to the standard model name.
        const QString name = QFileInfo(model_file).fileName();
        sources.no_recognition = QStringLiteral("手書きを見るデータ（%1）が見つからないので、つかえません。")
                                     .arg(name.isEmpty() ? QLatin1String(handwriting::kModelFileName) : name);
    }
#else
    Q_UNUSED(model_file);
    sources.no_recognition = QStringLiteral("このプログラムは手書きを見るしくみなしで作られたので、つかえません"
                                            "（libzinnia-dev と tegaki-zinnia-japanese を入れて作りなおします）。");
#endif
    QString error;
    if (auto table = handwriting::StrokeOrder::load(stroke_order_file, &error))
        sources.stroke_order = std::make_shared<const handwriting::StrokeOrder>(std::move(*table));
    else
        sources.no_stroke_order = QStringLiteral("書き順のデータ（%1）が読めないので、つかえません。")
                                      .arg(QFileInfo(stroke_order_file).fileName());
    return sources;
}

#if defined(KANJI_HANDWRITING)
struct SecondLook::Engine {
    explicit Engine(const QString& file) : recognizer(file) {}
    handwriting::Recognizer recognizer;
};
#else
// Never created in this build, so m_engine stays null and can_recognise() is false; the type must
// still be complete for the unique_ptr to delete it.
struct SecondLook::Engine {};
#endif

SecondLook::SecondLook(const LookSources& sources, QObject* parent)
    : QObject(parent), m_stroke_order(sources.stroke_order)
{
#if defined(KANJI_HANDWRITING)
    if (!sources.model_file.isEmpty())
        m_engine = std::make_unique<Engine>(sources.model_file);
#endif
    // With a single thread the jobs run one after another, so two looks never use the one
    // recogniser at the same time.
    m_pool.setMaxThreadCount(1);
    m_runner = [this](std::function<void()> job) { m_pool.start(std::move(job)); };
}

SecondLook::~SecondLook()
{
    // A look under way finishes before the recogniser and this object go.
    m_pool.waitForDone();
}

void SecondLook::set_runner(Runner runner)
{
    m_runner = std::move(runner);
}

void SecondLook::forget()
{
    // A running job is not stopped; its number just no longer matches when its texts come back.
    ++m_look;
}

void SecondLook::look(const QString& answer, const handwriting::Strokes& strokes, QSizeF board, LooksWanted wanted)
{
    // Done before the early return, so that even a request with nothing to look at silences the
    // texts of the previous answer.
    forget();
    wanted.recognition = wanted.recognition && m_engine;
    wanted.stroke_order = wanted.stroke_order && m_stroke_order;
    if (answer.isEmpty() || strokes.isEmpty() || (!wanted.recognition && !wanted.stroke_order))
        return;
    // The job carries its own copy of the number and never reads m_look from the worker thread.
    const quint64 look = m_look;
    // The job shares ownership of the table but has only a bare pointer to the engine, which is
    // why the destructor waits for the pool. A runner set from outside must likewise run its jobs
    // while this object exists.
    m_runner([this, engine = m_engine.get(), table = m_stroke_order, look, answer, strokes, board, wanted] {
        LooksSaid texts;
#if defined(KANJI_HANDWRITING)
        if (wanted.recognition)
            texts.seen = second_look_text(handwriting::check_answer(engine->recognizer, answer, strokes, board));
#else
        Q_UNUSED(engine);
#endif
        if (wanted.stroke_order)
            texts.order = order_text(handwriting::check_answer_order(*table, answer, strokes, board));
        // Back on this object's thread; dropped if the object is gone by then.
        QMetaObject::invokeMethod(this, [this, look, texts] { tell(look, texts); }, Qt::QueuedConnection);
    });
}

void SecondLook::tell(quint64 look, const LooksSaid& texts)
{
    // If look 1 is still running when look 2 starts, m_look is 2 by the time the texts of look 1
    // arrive, and they are dropped.
    if (look == m_look)
        emit said(texts);
}

} // namespace writing
