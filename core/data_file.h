#pragma once
// Reading and writing the program's text files: code page 932 on disk, replaced atomically.

#include <QString>

#include <optional>

namespace core {

enum class ReadError { None, Missing, Unreadable, NotCp932 };

struct ReadResult {
    ReadError error = ReadError::None;
    QString text;
    explicit operator bool() const { return error == ReadError::None; }
};

ReadResult read_text_file(const QString& path);

enum class WriteError { None, NotCp932, Failed };

// Encodes `text` in code page 932 and replaces the file at `path` atomically: on any failure
// the old file is left whole and the error is returned.
WriteError write_text_file(const QString& path, const QString& text);

} // namespace core
