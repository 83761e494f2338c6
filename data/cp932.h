#pragma once
// Conversion between the program's text and code page 932 (Shift_JIS as Windows writes it).
// A character that the code page cannot hold, or bytes that are not valid in it, is an
// error: nothing is ever replaced by '?' or dropped.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace data {

std::optional<QByteArray> to_cp932(QStringView text);
std::optional<QString> from_cp932(const QByteArray& bytes);

// The first character of `text` that code page 932 cannot hold, or -1.
qsizetype first_non_cp932(QStringView text);

// `text` as a file of the program will hold it and give it back: the look-alikes that other
// systems' input methods type (the wave dash 〜, the minus sign −, …) become the code page's
// own characters (～, －, …). Names and folders are put in this form before they are checked,
// compared, listed or used as a file name, so that they read back the same after a restart.
QString file_form(QStringView text);

} // namespace data
