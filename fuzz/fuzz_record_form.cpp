// The text record form.
// - Any text: every read, whether it finds a field or damage, moves the reader on until
//   only blanks and line ends remain; the fields read as texts and written again read back
//   the same.
// - Records written by RecordWriter (texts, integers, flags over several lines, and the
//   print form's lines) read back equal, and nothing is left after them.

#include "fuzz/fuzz_target.h"

#include "data/cp932.h"
#include "data/text_record.h"

#include <QStringList>

#include <variant>

namespace {

QString read_any_text(const QString& text)
{
    // Reading field by field with the kinds in turn: each read moves on by at least one
    // character, so more reads than characters mean the reader is stuck.
    data::RecordReader reader(text);
    qsizetype reads = 0;
    for (int kind = 0; reads <= text.size() + 1; kind = (kind + 1) % 4) {
        bool read = false;
        switch (kind) {
        case 0: read = reader.text().has_value(); break;
        case 1: read = reader.integer().has_value(); break;
        case 2: read = reader.integer16().has_value(); break;
        case 3: read = reader.flag().has_value(); break;
        }
        if (!read && reader.at_end())
            break;
        ++reads;
    }
    if (reads > text.size() + 1)
        return QStringLiteral("the reader does not move on");

    // All fields as texts, written on one line and read again.
    data::RecordReader as_texts(text);
    QStringList fields;
    while (!as_texts.at_end() && fields.size() <= text.size()) {
        const auto field = as_texts.text();
        if (!field)
            break;
        fields += *field;
    }
    data::RecordWriter writer;
    QStringList kept;
    for (const QString& field : fields) {
        const auto fault = data::text_fault(field);
        if (fault == data::TextFault::DoubleQuote || fault == data::TextFault::LineBreak)
            continue;
        writer.text(field);
        kept += field;
    }
    writer.end_line();
    data::RecordReader again(writer.contents());
    for (const QString& field : kept)
        if (again.text() != field)
            return QStringLiteral("a field read as text does not read back: ") + field;
    if (!again.at_end())
        return QStringLiteral("something is left after the rewritten fields");
    return {};
}

// One value as written and as it must read back.
struct Text { QString value; };
struct Integer { qint64 value; };
struct Flag { bool value; };
struct PrintNumber { qint64 value; };
struct PrintText { QString value; };
using Item = std::variant<Text, Integer, Flag, PrintNumber, PrintText>;

bool record_text(const QString& s)
{
    return !s.contains(u'"') && !s.contains(u'\r') && !s.contains(u'\n');
}

// A print-form text reads back unquoted, up to the next comma, without blanks around it.
bool print_text(const QString& s)
{
    return record_text(s) && !s.contains(u',') && s.trimmed() == s;
}

QString write_and_read(QByteArrayView data)
{
    fuzz::Input in(data);
    std::vector<Item> items;
    data::RecordWriter writer;
    bool line_open = false;
    while (!in.empty() && items.size() < 64) {
        const int kind = in.byte() % 6;
        if (kind == 5) {
            if (line_open)
                writer.end_line();
            line_open = false;
            continue;
        }
        if (kind >= 3 && line_open) {
            writer.end_line();
            line_open = false;
        }
        switch (kind) {
        case 0: {
            QString s = in.text(12);
            if (!record_text(s))
                continue;
            writer.text(s);
            items.push_back(Text{s});
            line_open = true;
            break;
        }
        case 1: {
            const qint64 v = in.integer();
            writer.integer(v);
            items.push_back(Integer{v});
            line_open = true;
            break;
        }
        case 2: {
            const bool v = in.flag();
            writer.flag(v);
            items.push_back(Flag{v});
            line_open = true;
            break;
        }
        case 3: {
            const qint64 v = in.integer();
            writer.print_number(v);
            items.push_back(PrintNumber{v});
            break;
        }
        case 4: {
            QString s = in.text(12);
            if (!print_text(s))
                continue;
            writer.print_text(s);
            items.push_back(PrintText{s});
            break;
        }
        }
    }
    if (line_open)
        writer.end_line();

    data::RecordReader reader(writer.contents());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        bool same = false;
        QString what;
        if (auto* t = std::get_if<Text>(&item)) {
            same = reader.text() == t->value;
            what = QStringLiteral("text \"%1\"").arg(t->value);
        } else if (auto* n = std::get_if<Integer>(&item)) {
            same = reader.integer() == n->value;
            what = QStringLiteral("integer %1").arg(n->value);
        } else if (auto* f = std::get_if<Flag>(&item)) {
            same = reader.flag() == f->value;
            what = QStringLiteral("flag");
        } else if (auto* p = std::get_if<PrintNumber>(&item)) {
            same = reader.integer() == p->value;
            what = QStringLiteral("print number %1").arg(p->value);
        } else if (auto* p = std::get_if<PrintText>(&item)) {
            same = reader.text() == p->value;
            what = QStringLiteral("print text \"%1\"").arg(p->value);
        }
        if (!same)
            return QStringLiteral("item %1 (%2) does not read back").arg(i).arg(what);
    }
    if (!reader.at_end())
        return QStringLiteral("something is left after the written records");
    return {};
}

QString check(QByteArrayView data)
{
    const auto decoded = data::from_cp932(data.toByteArray());
    const QString text = decoded ? *decoded : QString::fromLatin1(data);
    if (QString failure = read_any_text(text); !failure.isEmpty())
        return failure;
    return write_and_read(data);
}

} // namespace

KANJI_FUZZ_TARGET(record_form, check)
