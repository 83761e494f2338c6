#pragma once
// Handwriting recognition with the Zinnia engine.

#include "handwriting/strokes.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

namespace handwriting {

// The model built next to this library: the Debian Japanese model cut down to the
// characters of characters.txt. The program keeps it in its own folder.
inline constexpr char kModelFileName[] = "handwriting-ja-grade1to3.model";

// Recognises handwritten characters with one Zinnia model file.
//
// The model is loaded on first use (load() or recognize()), not by the constructor, and
// released with the Recognizer. A Recognizer holds no thread affinity: it may be made on one
// thread and used on another, e.g. a worker thread. Its calls are serialised by a mutex, so
// it does one recognition at a time; callers on several threads wait for each other, and
// threads that want to recognise in parallel each need their own Recognizer.
class Recognizer {
public:
    explicit Recognizer(const QString& model_path);
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    QString model_path() const;

    // True when the model file is there and starts with a Zinnia model header of the right
    // size. Reads 8 bytes; does not load the model.
    bool model_available() const;

    // Loads the model unless it is loaded already; false (see error_string()) when it cannot
    // be. A failed load is tried again on the next call.
    bool load();
    bool is_loaded() const;
    QString error_string() const;

    // The first `count` candidates, best first, for strokes written on a board of the given
    // size in pixels. Zinnia scales x by the board's width and y by its height, so the board
    // passed is the area the character was written in. Strokes without points are ignored;
    // empty when no stroke has a point, the board is empty, count < 1 or the model cannot be
    // loaded.
    QStringList recognize(const Strokes& strokes, QSizeF board, int count);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace handwriting
