// filter_model MODEL CHARACTERS OUT
//
// Writes to OUT the Zinnia model MODEL cut down to the characters listed in CHARACTERS
// (UTF-8, one character a line, # starts a comment). A Zinnia binary model is, all numbers
// 32-bit little-endian:
//   header   magic (the file size XOR 0x0ef71821), version (1), number of characters
//   entries  the character (16 bytes, UTF-8, NUL-padded), the bias (float), then the
//            classifier's weights as (index int32, weight float) pairs up to and including
//            a pair whose index is -1
// Each entry is self-contained, so the kept ones are copied byte for byte and the header is
// written anew. Exits non-zero, leaving OUT untouched, when MODEL is not such a file or a
// line of CHARACTERS is not one character.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kMagic = 0x0ef71821u;
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kNameSize = 16;
constexpr std::size_t kPairSize = 8;

std::uint32_t read_u32(const std::string& data, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void put_u32(std::string& data, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((v >> (8 * i)) & 0xff);
}

// Number of code points in a UTF-8 string (continuation bytes are not counted).
std::size_t code_points(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xc0) != 0x80;
    return n;
}

bool read_characters(const char* path, std::set<std::string>* out)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (code_points(line) != 1 || line.size() >= kNameSize) {
            std::cerr << path << ":" << number << ": not one character: " << line << "\n";
            return false;
        }
        out->insert(line);
    }
    return true;
}

struct Entry {
    std::string name;
    std::size_t begin;
    std::size_t end;
};

// The entries of a model file, or an error message.
bool read_entries(const std::string& data, std::vector<Entry>* entries, std::string* error)
{
    if (data.size() < kHeaderSize) {
        *error = "too short for a Zinnia model";
        return false;
    }
    if ((read_u32(data, 0) ^ kMagic) != data.size()) {
        *error = "not a Zinnia model, or truncated (its size does not match its header)";
        return false;
    }
    if (read_u32(data, 4) != kVersion) {
        *error = "unknown Zinnia model version " + std::to_string(read_u32(data, 4));
        return false;
    }
    const std::uint32_t count = read_u32(data, 8);
    std::size_t at = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t begin = at;
        if (at + kNameSize + 4 > data.size()) {
            *error = "entry " + std::to_string(i) + " runs past the end of the file";
            return false;
        }
        const std::string raw = data.substr(at, kNameSize);
        const std::string name = raw.substr(0, raw.find('\0'));
        at += kNameSize + 4;
        for (;;) {
            if (at + kPairSize > data.size()) {
                *error = "weights of " + name + " run past the end of the file";
                return false;
            }
            const bool last = std::int32_t(read_u32(data, at)) == -1;
            at += kPairSize;
            if (last)
                break;
        }
        entries->push_back({name, begin, at});
    }
    if (at != data.size()) {
        *error = "data after the last entry";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " MODEL CHARACTERS OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    std::set<std::string> wanted;
    if (!read_characters(argv[2], &wanted))
        return 1;

    std::vector<Entry> entries;
    std::string error;
    if (!read_entries(data, &entries, &error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }

    std::string out(kHeaderSize, '\0');
    std::set<std::string> kept;
    for (const Entry& e : entries) {
        if (wanted.count(e.name) && kept.insert(e.name).second)
            out.append(data, e.begin, e.end - e.begin);
    }
    put_u32(out, 0, std::uint32_t(out.size()) ^ kMagic);
    put_u32(out, 4, kVersion);
    put_u32(out, 8, std::uint32_t(kept.size()));

    const std::filesystem::path target = argv[3];
    const std::filesystem::path temporary = target.string() + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), std::streamsize(out.size()));
        if (!file.flush()) {
            std::cerr << "cannot write " << temporary << "\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::cerr << "cannot write " << target << ": " << ec.message() << "\n";
        return 1;
    }

    std::string missing;
    for (const std::string& c : wanted) {
        if (!kept.count(c))
            missing += c;
    }
    std::cout << "handwriting model: kept " << kept.size() << " of " << entries.size()
              << " characters (" << data.size() << " -> " << out.size() << " bytes)";
    if (!missing.empty())
        std::cout << "; listed but not in the model: " << missing;
    std::cout << "\n";
    return 0;
}
