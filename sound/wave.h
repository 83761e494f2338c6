#pragma once
// The sound files: RIFF WAVE files of uncompressed samples, as the program ships them and as
// older installations may have replaced them (8, 16, 24 or 32 bit integers or 32 bit floats,
// plain or in the extensible form, any rate and one to eight channels).

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace sound {

enum class SampleFormat { U8, S16, S24, S32, Float32 };

struct Wave {
    SampleFormat format = SampleFormat::S16;
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
    // Whole frames of samples, little-endian, as they stand in the file.
    QByteArray samples;

    int bytes_per_frame() const;
};

// The file's samples; nullopt for a file that is not such a WAVE file (another format, a
// compressed encoding, a cut-off header), so that the sound is skipped rather than played
// as noise. A data chunk cut short is played as far as it goes.
std::optional<Wave> parse_wave(const QByteArray& file);

} // namespace sound
