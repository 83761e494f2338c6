/*
 * Supplies test data: handwriting fixtures parsed from text files, and small Zinnia models built
 * in memory. A fixture file is read line by line, and what a line starts with decides whether it
 * is the answer, the board or one stroke. Failure is signalled by a fixture with an empty answer,
 * which read_fixtures() relies on to stop at the first bad file. The error pointer is written
 * without a null check, so callers must pass one.
 */
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

Fixture read_fixture(const QString& path, QString* error)
{
    Fixture f;
    f.name = QFileInfo(path).completeBaseName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + ": cannot read";
        return {};
    }
    int number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Blank and comment lines count too, so that the number matches the file.
        ++number;
        const auto fail = [&](const QString& why) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(why);
            return Fixture{};
        };
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(QStringLiteral("answer "))) {
            f.answer = line.mid(7).trimmed();
        } else if (line.startsWith(QStringLiteral("board "))) {
            const QStringList wh = line.mid(6).split(u' ', Qt::SkipEmptyParts);
            // Both flags stay false when the number of parts is wrong, so one test covers that and
            // bad numbers.
            bool ok_w = false, ok_h = false;
            if (wh.size() == 2)
                f.board = QSizeF(wh[0].toDouble(&ok_w), wh[1].toDouble(&ok_h));
            if (!ok_w || !ok_h)
                return fail(QStringLiteral("board needs a width and a height"));
        } else {
            handwriting::Stroke stroke;
            for (const QString& point : line.split(u' ', Qt::SkipEmptyParts)) {
                const QStringList xy = point.split(u',');
                bool ok_x = false, ok_y = false;
                if (xy.size() == 2)
                    stroke.append(QPointF(xy[0].toDouble(&ok_x), xy[1].toDouble(&ok_y)));
                if (!ok_x || !ok_y)
                    return fail(QStringLiteral("not a point: ") + point);
            }
            f.strokes.append(stroke);
        }
    }
    // A board with a width or height of 0 or less also counts as empty.
    if (f.answer.isEmpty() || f.board.isEmpty() || f.strokes.isEmpty()) {
        *error = path + ": needs an answer, a board and strokes";
        return {};
    }
    return f;
}

QList<Fixture> read_fixtures(const QString& folder, QString* error)
{
    QList<Fixture> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.strokes")}, QDir::Files,
                                             QDir::Name)) {
        Fixture f = read_fixture(dir.filePath(name), error);
        if (f.answer.isEmpty())
            return {};
        out.append(f);
    }
    if (out.isEmpty())
        *error = folder + ": no fixtures";
    return out;
}

QByteArray zinnia_model(const QList<ModelEntry>& entries)
{
    const auto put = [](QByteArray& out, auto value) {
        // Copies the value's own bytes, so its type decides the field width: 0.0f below writes 4
        // bytes where 0.0 would write 8.
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    QByteArray out;
    // Holds the place of the magic, which depends on the final size.
    put(out, quint32(0));
    put(out, quint32(1));
    put(out, quint32(entries.size()));
    for (const ModelEntry& e : entries) {
        // The character field is always 16 bytes: shorter text is padded with NULs, longer text is
        // cut.
        out.append(e.character.leftJustified(16, '\0', true));
        put(out, e.bias);
        for (auto [index, weight] : e.weights) {
            put(out, index);
            put(out, weight);
        }
        // Index -1 ends the list of weights, and its weight of 0 keeps the pair complete.
        put(out, qint32(-1));
        put(out, 0.0f);
    }
    const quint32 magic = quint32(out.size()) ^ 0x0ef71821u;
    memcpy(out.data(), &magic, sizeof magic);
    return out;
}
