/*
 * Scales strokes to whole-number coordinates, hands them to a Zinnia engine and returns its
 * candidates as text. The engine and the last load error are shared between calls and guarded by
 * one mutex. The path is set once by the constructor and read without locking.
 */
#include "handwriting/recognizer.h"

#include <QFile>
#include <QtEndian>

#include <zinnia.h>

#include <cmath>
#include <mutex>

namespace handwriting {

namespace {

// A Zinnia binary model starts with (file size XOR this) and the format version 1.
constexpr quint32 kZinniaMagic = 0x0ef71821u;
constexpr quint32 kZinniaVersion = 1;

// Board pixels are passed to Zinnia as integers; this many units per pixel keep the
// fractions that high-resolution pointers deliver.
constexpr double kUnitsPerPixel = 4.0;

} // namespace

struct Recognizer::Impl {
    QString path;
    mutable std::mutex mutex;
    std::unique_ptr<zinnia::Recognizer> engine;  // set while the model is loaded
    QString error;

    // The caller must hold the mutex already; it is not recursive, so locking it again here would
    // be undefined behaviour.
    bool load_locked()
    {
        if (engine)
            return true;
        std::unique_ptr<zinnia::Recognizer> r(zinnia::Recognizer::create());
        if (!r->open(QFile::encodeName(path).constData())) {
            error = QStringLiteral("cannot load the handwriting model %1: %2")
                        .arg(path, QString::fromLocal8Bit(r->what()));
            return false;
        }
        error.clear();
        // Set only after a successful open, so a non-null engine is always ready to classify.
        engine = std::move(r);
        return true;
    }
};

Recognizer::Recognizer(const QString& model_path)
    : d(std::make_unique<Impl>())
{
    d->path = model_path;
}

Recognizer::~Recognizer() = default;

QString Recognizer::model_path() const
{
    return d->path;
}

bool Recognizer::model_available() const
{
    QFile f(d->path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    uchar header[8];
    if (f.read(reinterpret_cast<char*>(header), sizeof header) != qint64(sizeof header))
        return false;
    // XOR with the same constant undoes itself and gives back the stored size; a file cut short no
    // longer matches it.
    const quint64 size = quint64(qFromLittleEndian<quint32>(header) ^ kZinniaMagic);
    return size == quint64(f.size()) && qFromLittleEndian<quint32>(header + 4) == kZinniaVersion;
}

bool Recognizer::load()
{
    std::lock_guard lock(d->mutex);
    return d->load_locked();
}

bool Recognizer::is_loaded() const
{
    std::lock_guard lock(d->mutex);
    return d->engine != nullptr;
}

QString Recognizer::error_string() const
{
    std::lock_guard lock(d->mutex);
    return d->error;
}

QStringList Recognizer::recognize(const Strokes& strokes, QSizeF board, int count)
{
    if (count < 1 || board.width() < 1 || board.height() < 1)
        return {};
    // Rounds to quarter pixels: 10.3 becomes lround(41.2) = 41, that is 10.25.
    const auto units = [](qreal v) { return int(std::lround(v * kUnitsPerPixel)); };
    std::unique_ptr<zinnia::Character> character(zinnia::Character::create());
    character->set_width(size_t(units(board.width())));
    character->set_height(size_t(units(board.height())));
    size_t id = 0;
    for (const Stroke& s : strokes) {
        if (s.isEmpty())
            continue;
        for (QPointF p : s)
            character->add(id, units(p.x()), units(p.y()));
        // Advances only past strokes that have points, so the stroke numbers stay consecutive and
        // zero after the loop means nothing was written.
        ++id;
    }
    if (id == 0)
        return {};

    // Taken only now, since the character above is local to this call; loading and classifying
    // share the engine and stay under the lock.
    std::lock_guard lock(d->mutex);
    if (!d->load_locked())
        return {};
    std::unique_ptr<zinnia::Result> result(d->engine->classify(*character, size_t(count)));
    QStringList candidates;
    if (result) {
        for (size_t i = 0; i < result->size(); ++i)
            candidates.append(QString::fromUtf8(result->value(i)));
    }
    return candidates;
}

} // namespace handwriting
