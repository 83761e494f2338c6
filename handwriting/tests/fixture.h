#pragma once
// Reads the handwriting fixtures of fixtures/ (the format is in fixtures/README.md).

#include "handwriting/strokes.h"

#include <QList>
#include <QSizeF>
#include <QString>

struct Fixture {
    QString name;    // the file name without .strokes
    QString answer;
    QSizeF board;
    handwriting::Strokes strokes;
};

// The fixture in one file; an empty answer and *error set when the file cannot be read.
Fixture read_fixture(const QString& path, QString* error);

// Every fixture of a folder, in file name order; empty and *error set when one is broken.
QList<Fixture> read_fixtures(const QString& folder, QString* error);

// A Zinnia model file made by a test: each character with its bias and weights, in the
// binary layout that Zinnia reads (little-endian, as on the machines this runs on).
struct ModelEntry {
    QByteArray character;  // UTF-8
    float bias = 0;
    QList<QPair<qint32, float>> weights;
};
QByteArray zinnia_model(const QList<ModelEntry>& entries);
