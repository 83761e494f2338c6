#pragma once
// One fuzz target: a property check over one input. The same source builds two ways:
// - into a libFuzzer executable (KANJI_FUZZ_MAIN defined), where a broken property aborts
//   so that the fuzzer keeps the input;
// - into the regular tests, which replay every seed and every kept input through the check.
//
// A check returns an empty text when every property holds, else what went wrong.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz {

using Check = QString (*)(QByteArrayView data);

struct Target {
    const char* name;
    Check check;
};

// Every target compiled into this executable.
std::vector<Target>& targets();
bool add_target(const char* name, Check check);

// A folder of this process for the files the checks write; on a memory file system where
// there is one, so that a synced write costs nothing.
QString work_folder();
QString work_file(const QString& name);
void write_bytes(const QString& path, QByteArrayView bytes);
QByteArray read_bytes(const QString& path);

// Input bytes as UTF-16 code units (an odd last byte is dropped).
QString as_utf16(QByteArrayView data);

// Reads typed values off the front of the input; past the end every value is zero.
class Input {
public:
    explicit Input(QByteArrayView data) : m_data(data) {}
    bool empty() const { return m_pos >= m_data.size(); }
    std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(m_data[m_pos++]); }
    bool flag() { return byte() & 1; }
    qint64 integer()
    {
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | byte();
        return static_cast<qint64>(v);
    }
    // A text of up to `max` UTF-16 code units.
    QString text(int max)
    {
        const int n = byte() % (max + 1);
        QString s;
        for (int i = 0; i < n && !empty(); ++i) {
            const std::uint8_t lo = byte();
            s += QChar(char16_t(lo | (byte() << 8)));
        }
        return s;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

} // namespace fuzz

#ifdef KANJI_FUZZ_MAIN
#include <cstdio>
#include <cstdlib>
#define KANJI_FUZZ_TARGET(name, check)                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)      \
    {                                                                                        \
        const QString failure =                                                              \
            check(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));      \
        if (!failure.isEmpty()) {                                                            \
            std::fprintf(stderr, "property broken in %s: %s\n", #name,                       \
                         failure.toUtf8().constData());                                     \
            std::abort();                                                                    \
        }                                                                                    \
        return 0;                                                                            \
    }
#else
#define KANJI_FUZZ_TARGET(name, check)                                                       \
    namespace {                                                                              \
    [[maybe_unused]] const bool registered_##name = ::fuzz::add_target(#name, check);        \
    }
#endif
