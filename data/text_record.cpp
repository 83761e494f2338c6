/*
 * Turns values into comma-separated lines and back again. The reader keeps one position in the
 * text it owns; text, integer, integer16 and flag all get their field from raw_field, which also
 * consumes the separator, so calls must follow the order in which the values were written. A
 * failed conversion has still consumed its field. The writer appends to one string and remembers
 * whether a line is open, so that a comma goes only between fields.
 */
#include "data/text_record.h"

#include "data/cp932.h"

namespace data {

TextFault text_fault(QStringView text)
{
    // The order decides the answer when several faults apply: a text with both a quote and a line
    // break reports DoubleQuote.
    if (text.contains(u'"'))
        return TextFault::DoubleQuote;
    if (text.contains(u'\r') || text.contains(u'\n'))
        return TextFault::LineBreak;
    if (!to_cp932(text))
        return TextFault::NotCp932;
    return TextFault::None;
}

namespace {
bool is_blank(QChar c) { return c == u' ' || c == u'\t'; }
bool is_line_end(QChar c) { return c == u'\r' || c == u'\n'; }
} // namespace

RecordReader::RecordReader(QString contents) : m_text(std::move(contents)) {}

bool RecordReader::at_line_end() const
{
    return m_pos < m_text.size() && is_line_end(m_text[m_pos]);
}

void RecordReader::skip_line_end()
{
    // CR LF counts as one line end, while two LFs take two calls, so an empty line between records
    // is read as an empty field.
    if (m_pos < m_text.size() && m_text[m_pos] == u'\r')
        ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
        ++m_pos;
}

bool RecordReader::at_end() const
{
    // Looks ahead without moving m_pos. A leftover comma counts as content.
    for (qsizetype i = m_pos; i < m_text.size(); ++i)
        if (!is_blank(m_text[i]) && !is_line_end(m_text[i]))
            return false;
    return true;
}

// After a field: anything up to the next comma or line end is passed over, then the comma
// or the line end itself.
void RecordReader::finish_field()
{
    while (m_pos < m_text.size() && m_text[m_pos] != u',' && !is_line_end(m_text[m_pos]))
        ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == u',')
        ++m_pos;
    else
        skip_line_end();
}

std::optional<QString> RecordReader::raw_field(bool& quoted)
{
    while (m_pos < m_text.size() && is_blank(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= m_text.size())
        return std::nullopt;
    quoted = m_text[m_pos] == u'"';
    if (quoted) {
        const qsizetype start = m_pos + 1;
        qsizetype end = start;
        while (end < m_text.size() && m_text[end] != u'"' && !is_line_end(m_text[end]))
            ++end;
        if (end >= m_text.size() || m_text[end] != u'"') {
            // An unclosed quote: the file is damaged. The field is passed over with the rest
            // of its line, so that a reader that goes on still reaches the end.
            m_pos = end;
            skip_line_end();
            return std::nullopt;
        }
        QString value = m_text.mid(start, end - start);
        // The position must pass the closing quote before finish_field runs; otherwise a comma
        // inside "a,b" would be taken as the separator.
        m_pos = end + 1;
        finish_field();
        return value;
    }
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != u',' && !is_line_end(m_text[m_pos]))
        ++m_pos;
    // Blanks before the comma are dropped here, whereas a quoted value keeps its own.
    QString value = m_text.mid(start, m_pos - start).trimmed();
    finish_field();
    return value;
}

std::optional<QString> RecordReader::text()
{
    bool quoted = false;
    return raw_field(quoted);
}

std::optional<qint64> RecordReader::integer()
{
    bool quoted = false;
    const auto field = raw_field(quoted);
    if (!field || quoted || field->isEmpty())
        return std::nullopt;
    qsizetype i = (field->front() == u'-' || field->front() == u'+') ? 1 : 0;
    if (i == field->size())
        return std::nullopt;
    // Only ASCII digits may follow the sign, so "12 3" and full-width digits fail.
    for (qsizetype j = i; j < field->size(); ++j)
        if ((*field)[j] < u'0' || (*field)[j] > u'9')
            return std::nullopt;
    // Every value the writer can write reads back; one beyond 64 bits is damage.
    bool ok = false;
    const qint64 value = field->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<qint16> RecordReader::integer16()
{
    // 40000 gives nothing, yet the reader already stands at the next field.
    const auto value = integer();
    if (!value || *value < -32768 || *value > 32767)
        return std::nullopt;
    return static_cast<qint16>(*value);
}

std::optional<bool> RecordReader::flag()
{
    bool quoted = false;
    const auto field = raw_field(quoted);
    if (!field || quoted)
        return std::nullopt;
    if (field->compare(u"#TRUE#", Qt::CaseInsensitive) == 0)
        return true;
    if (field->compare(u"#FALSE#", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

void RecordWriter::separate()
{
    if (m_line_open)
        m_contents += u',';
    m_line_open = true;
}

void RecordWriter::text(QStringView value)
{
    // The value must hold no double quote or line break, since either would end the field early on
    // reading; text_fault detects both.
    separate();
    m_contents += u'"';
    m_contents += value;
    m_contents += u'"';
}

void RecordWriter::integer(qint64 value)
{
    separate();
    m_contents += QString::number(value);
}

void RecordWriter::flag(bool value)
{
    separate();
    m_contents += value ? u"#TRUE#" : u"#FALSE#";
}

void RecordWriter::end_line()
{
    m_contents += u"\r\n";
    m_line_open = false;
}

void RecordWriter::print_number(qint64 value)
{
    // 5 becomes " 5 " and -5 becomes "-5 ". No separator is added and m_line_open is left alone,
    // so an open line must be closed with end_line first.
    m_contents += value < 0 ? QString::number(value) : u' ' + QString::number(value);
    m_contents += u" \r\n";
}

void RecordWriter::print_text(QStringView value)
{
    m_contents += value;
    m_contents += u"\r\n";
}

} // namespace data
