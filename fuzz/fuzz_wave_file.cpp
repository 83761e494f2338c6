// The sound files' reader.
// - It reads only the input's bytes, and the same input always gives the same answer.
// - A file it reads gives a format it can play: one to eight channels, a rate in range, and
//   whole frames of samples, never more than the file holds.

#include "fuzz/fuzz_target.h"

#include "sound/wave.h"

namespace {

QString check(QByteArrayView data)
{
    const QByteArray file = data.toByteArray();
    const std::optional<sound::Wave> wave = sound::parse_wave(file);
    const std::optional<sound::Wave> again = sound::parse_wave(file);
    if (bool(wave) != bool(again) || (wave && wave->samples != again->samples))
        return QStringLiteral("the same file read twice differently");
    if (!wave)
        return {};
    if (wave->channels < 1 || wave->channels > 8)
        return QStringLiteral("%1 channels").arg(wave->channels);
    if (wave->rate < 1000 || wave->rate > 384000)
        return QStringLiteral("a rate of %1").arg(wave->rate);
    if (wave->samples.size() % wave->bytes_per_frame() != 0)
        return QStringLiteral("part of a frame");
    if (wave->samples.size() > file.size() - 44)  // the RIFF, format and data headers at least
        return QStringLiteral("more samples than the file holds");
    if (!wave->samples.isEmpty() && !file.contains(wave->samples))
        return QStringLiteral("samples that are not the file's");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(wave_file, check)
