#include "writing/second_look.h"

#include <QFileInfo>
#include <QMetaObject>

#if defined(KANJI_HANDWRITING)
#include "handwriting/recognizer.h"
#endif

namespace writing {

QString second_look_text(const QList<handwriting::CharacterCheck>& checks)
{
    using handwriting::Verdict;
    bool written = false;
    bool seen = true;
    QString answer, firsts;
    for (const handwriting::CharacterCheck& c : checks) {
        if (c.verdict == Verdict::Unavailable)
            return {};
        answer += c.character;
        if (c.verdict == Verdict::NoStrokes) {
            seen = false;
            continue;
        }
        written = true;
        seen = seen && c.verdict == Verdict::Seen;
        firsts += c.first_candidate;
    }
    if (!written)
        return {};
    if (seen)
        return QStringLiteral("コンピュータにも「%1」に見えたよ").arg(answer);
    return QStringLiteral("コンピュータには「%1」に見えたよ").arg(firsts);
}

#if defined(KANJI_HANDWRITING)

QString model_file_in(const QString& program_folder)
{
    return program_folder + u'/' + QLatin1String(handwriting::kModelFileName);
}

struct SecondLook::Engine {
    explicit Engine(const QString& file) : recognizer(file) {}
    handwriting::Recognizer recognizer;
};

SecondLook::SecondLook(const QString& model_file, QObject* parent) : QObject(parent)
{
    if (model_file.isEmpty() || !handwriting::Recognizer(model_file).model_available()) {
        m_unavailable = QStringLiteral("手書きを見るデータ（%1）が見つからないので、つかえません。")
                            .arg(QFileInfo(model_file).fileName().isEmpty()
                                     ? QLatin1String(handwriting::kModelFileName)
                                     : QFileInfo(model_file).fileName());
        return;
    }
    m_engine = std::make_unique<Engine>(model_file);
    m_pool.setMaxThreadCount(1);
    m_runner = [this](std::function<void()> job) { m_pool.start(std::move(job)); };
}

#else

QString model_file_in(const QString& program_folder)
{
    return program_folder + QStringLiteral("/handwriting-ja-grade1to3.model");
}

struct SecondLook::Engine {};

SecondLook::SecondLook(const QString&, QObject* parent) : QObject(parent)
{
    m_unavailable = QStringLiteral("このプログラムは手書きを見るしくみなしで作られたので、つかえません"
                                   "（libzinnia-dev と tegaki-zinnia-japanese を入れて作りなおします）。");
}

#endif

SecondLook::~SecondLook()
{
    // A look under way finishes before the recogniser and this object go.
    m_pool.waitForDone();
}

QString SecondLook::unavailable_reason() const
{
    return m_unavailable;
}

void SecondLook::set_runner(Runner runner)
{
    if (m_engine)
        m_runner = std::move(runner);
}

void SecondLook::forget()
{
    ++m_look;
}

void SecondLook::look(const QString& answer, const handwriting::Strokes& strokes, QSizeF board)
{
    forget();
#if defined(KANJI_HANDWRITING)
    if (!m_engine || answer.isEmpty() || strokes.isEmpty())
        return;
    const quint64 look = m_look;
    m_runner([this, engine = m_engine.get(), look, answer, strokes, board] {
        const QString text = second_look_text(
            handwriting::check_answer(engine->recognizer, answer, strokes, board));
        // Back on this object's thread; dropped if the object is gone by then.
        QMetaObject::invokeMethod(this, [this, look, text] { tell(look, text); },
                                  Qt::QueuedConnection);
    });
#else
    Q_UNUSED(answer);
    Q_UNUSED(strokes);
    Q_UNUSED(board);
#endif
}

void SecondLook::tell(quint64 look, const QString& text)
{
    if (look == m_look)
        emit said(text);
}

} // namespace writing
