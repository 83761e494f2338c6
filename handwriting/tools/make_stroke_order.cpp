// make_stroke_order DATA CHARACTERS OUT
//
// Writes to OUT the stroke-order table (handwriting/stroke_order.h says its format) of the
// kanji listed in CHARACTERS (UTF-8, one character a line, # starts a comment; the kana
// there are passed over) from DATA, the stroke data of Debian's python3-kanjidraw
// (kanjidraw/data.json, made from KanjiVG): a JSON object that maps each number of strokes
// to an object mapping each kanji to its strokes in school order, each stroke the array
// [start x, start y, end x, end y] in a box of 0 to 255, y downwards. Exits non-zero,
// leaving OUT untouched, when DATA is not such a file or a line of CHARACTERS is not one
// character.

#include "handwriting/script.h"
#include "handwriting/stroke_order.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

using namespace handwriting;

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA CHARACTERS OUT\n", argv[0]);
        return 2;
    }
    const QString data_path = QString::fromLocal8Bit(argv[1]);
    const QString list_path = QString::fromLocal8Bit(argv[2]);
    const QString out_path = QString::fromLocal8Bit(argv[3]);

    QFile list(list_path);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read ") + list_path);
    QStringList wanted;
    for (int number = 1; !list.atEnd(); ++number) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.toUcs4().size() != 1)
            return fail(QStringLiteral("%1:%2: not one character: %3").arg(list_path).arg(number).arg(line));
        if (script_of(line) == Script::Kanji && !wanted.contains(line))
            wanted.append(line);
    }

    QFile data(data_path);
    if (!data.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + data_path);
    QJsonParseError parse_error;
    const QJsonDocument json = QJsonDocument::fromJson(data.readAll(), &parse_error);
    if (!json.isObject())
        return fail(QStringLiteral("%1: not a JSON object (%2)").arg(data_path, parse_error.errorString()));

    const QSet<QString> wanted_set(wanted.cbegin(), wanted.cend());
    StrokeOrder table;
    const QJsonObject by_count = json.object();
    for (auto group = by_count.begin(); group != by_count.end(); ++group) {
        bool is_number = false;
        const int count = group.key().toInt(&is_number);
        if (!is_number || !group.value().isObject())
            return fail(QStringLiteral("%1: \"%2\" is not a number of strokes with its kanji")
                            .arg(data_path, group.key()));
        const QJsonObject kanji = group.value().toObject();
        for (auto entry = kanji.begin(); entry != kanji.end(); ++entry) {
            if (!wanted_set.contains(entry.key()))
                continue;
            const QJsonArray strokes = entry.value().toArray();
            Reference reference;
            for (const QJsonValue& s : strokes) {
                const QJsonArray v = s.toArray();
                bool numbers = v.size() == 4;
                for (const QJsonValue& n : v)
                    numbers = numbers && n.isDouble();
                if (!numbers)
                    break;
                reference.append({QPointF(v[0].toDouble(), v[1].toDouble()),
                                  QPointF(v[2].toDouble(), v[3].toDouble())});
            }
            if (reference.size() != strokes.size() || strokes.size() != count ||
                !table.insert(entry.key(), reference))
                return fail(QStringLiteral("%1: the strokes of %2 are damaged").arg(data_path, entry.key()));
        }
    }

    const QByteArray bytes = table.to_bytes();
    QSaveFile out(out_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(out_path, out.errorString()));

    QString missing;
    for (const QString& k : wanted) {
        if (!table.of(k))
            missing += k;
    }
    std::printf("stroke order: %lld of %lld listed kanji (%lld bytes)", qlonglong(table.size()),
                qlonglong(wanted.size()), qlonglong(bytes.size()));
    if (!missing.isEmpty())
        std::printf("; listed but not in the data: %s", qPrintable(missing));
    std::printf("\n");
    return 0;
}
