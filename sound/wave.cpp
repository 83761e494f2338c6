/*
 * Reads a WAVE file from memory in one walk over its chunks. The format chunk describes the
 * samples and must come first; the data chunk then supplies them and ends the walk, so anything
 * after it is not looked at. Sizes are checked against the bytes at hand before a field is read,
 * and numbers are put together byte by byte, whatever the machine's byte order.
 */
#include "sound/wave.h"

#include <cstring>

namespace sound {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint16_t u16(const char* p)
{
    // The casts to an unsigned byte keep values from 0x80 up from turning negative where char is
    // signed. Bytes 44 AC give 0xAC44, which is 44100.
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}

std::uint32_t u32(const char* p)
{
    return std::uint32_t(u16(p)) | std::uint32_t(u16(p + 2)) << 16;
}

} // namespace

int Wave::bytes_per_frame() const
{
    int bytes = 0;
    switch (format) {
    case SampleFormat::U8: bytes = 1; break;
    case SampleFormat::S16: bytes = 2; break;
    case SampleFormat::S24: bytes = 3; break;
    case SampleFormat::S32:
    case SampleFormat::Float32: bytes = 4; break;
    }
    // 16-bit stereo gives 2 * 2 = 4 bytes; 24-bit samples count as 3 packed bytes.
    return bytes * channels;
}

std::optional<Wave> parse_wave(const QByteArray& file)
{
    const char* d = file.constData();
    const qsizetype size = file.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<Wave> wave;
    bool have_format = false;
    qsizetype at = 12;
    // A chunk needs its whole 8-byte header. Running out of chunks before the samples ends in
    // nullopt.
    while (at + 8 <= size) {
        const char* chunk = d + at;
        const std::uint32_t length = u32(chunk + 4);
        const qsizetype body = at + 8;
        const qsizetype available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16)
                return std::nullopt;
            const char* f = d + body;
            std::uint16_t tag = u16(f);
            const std::uint16_t channels = u16(f + 2);
            const std::uint32_t rate = u32(f + 4);
            const std::uint16_t align = u16(f + 12);
            const std::uint16_t bits = u16(f + 14);
            // The tag sits in bytes 24 and 25 of the body, so 26 bytes must be present even though
            // the chunk has to declare 40.
            if (tag == kExtensible) {
                // The sub-format's first two bytes are the plain format tag.
                if (length < 40 || available < 26)
                    return std::nullopt;
                tag = u16(f + 24);
            }
            Wave w;
            if (tag == kPcm && bits == 8)
                w.format = SampleFormat::U8;
            else if (tag == kPcm && bits == 16)
                w.format = SampleFormat::S16;
            else if (tag == kPcm && bits == 24)
                w.format = SampleFormat::S24;
            else if (tag == kPcm && bits == 32)
                w.format = SampleFormat::S32;
            else if (tag == kFloat && bits == 32)
                w.format = SampleFormat::Float32;
            else
                return std::nullopt;
            // At most 8 channels fit the 8-bit field, and at least one keeps the frame size above
            // zero for the division below. The largest byte rate, 384000 * 32, also fits 32 bits.
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return std::nullopt;
            w.rate = rate;
            w.channels = std::uint8_t(channels);
            // Refuses padded samples: 24-bit stereo must declare 6 bytes a frame, not 8.
            if (align != w.bytes_per_frame())
                return std::nullopt;
            wave = w;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format)
                return std::nullopt;
            const qsizetype frame = wave->bytes_per_frame();
            // The smaller of declared and present bytes, cut to whole frames: 1003 bytes of 4-byte
            // frames become 1000.
            qsizetype bytes = std::min<qsizetype>(length, available);
            bytes -= bytes % frame;
            wave->samples = file.mid(body, bytes);
            return wave;
        }
        // Chunks are padded to an even length.
        at = body + qsizetype(length) + (length & 1);
    }
    return std::nullopt;
}

} // namespace sound
