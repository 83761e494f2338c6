#pragma once
// The text record form shared by every data file of the program, and the print form.
//
// Writing: fields separated by single commas, a line ended by CR LF; a text between double
// quotes, unchanged and without escapes; an integer as bare decimal digits (a minus sign when
// negative); a flag as #TRUE# or #FALSE#.
// Reading goes field by field across lines: blanks before a field are skipped; a field that
// starts with a double quote runs to the next double quote; any other field runs to the next
// comma or the end of the line; the end of a line also ends a field. Reading accepts CR LF,
// LF or CR as a line end. A quote left open at the end of its line is damage: that read
// fails and passes over the rest of the line, so every read moves the reader on.
//
// Print form: a number alone on a line is written with a blank (the sign's place) before the
// digits and a blank after them; a text alone on a line is written unquoted.

#include <QString>
#include <QStringView>

#include <optional>

namespace data {

// Why a text cannot be kept by the record form (or by code page 932).
enum class TextFault { None, DoubleQuote, LineBreak, NotCp932 };
TextFault text_fault(QStringView text);

class RecordReader {
public:
    explicit RecordReader(QString contents);

    std::optional<QString> text();
    std::optional<qint64> integer();
    std::optional<qint16> integer16();
    std::optional<bool> flag();

    // True when only blanks and line ends remain.
    bool at_end() const;

private:
    std::optional<QString> raw_field(bool& quoted);
    void finish_field();
    bool at_line_end() const;
    void skip_line_end();

    QString m_text;
    qsizetype m_pos = 0;
};

class RecordWriter {
public:
    void text(QStringView value);
    void integer(qint64 value);
    void flag(bool value);
    void end_line();

    void print_number(qint64 value);
    void print_text(QStringView value);

    const QString& contents() const { return m_contents; }

private:
    void separate();

    QString m_contents;
    bool m_line_open = false;
};

} // namespace data
