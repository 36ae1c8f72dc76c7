// A PNG-aware mutator. Plain byte mutations almost never get past the chunk CRCs and the
// zlib stream, so the decoder's later stages would see nothing new. This one mutates
// either the file (then rewrites every CRC, except now and then so the CRC check itself
// stays covered) or the inflated image data: it inflates the IDAT chunks, sometimes gives
// the header a new colour type, depth and interlace with the data resized to fit, mutates
// the raw rows and deflates them again into one or two IDAT chunks.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr std::size_t kMaxRaw = std::size_t{1} << 22;

std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
void writeU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

struct Chunk {
    std::size_t pos;  // of the length field
    std::uint32_t length;
};

// Chunks after the signature, as far as their lengths stay inside the data.
std::vector<Chunk> chunks(const std::uint8_t* data, std::size_t size) {
    std::vector<Chunk> out;
    std::size_t pos = 8;
    while (pos <= size && size - pos >= 12) {
        const std::uint32_t length = readU32(data + pos);
        if (length > size - pos - 12) break;
        out.push_back({pos, length});
        pos += 12 + std::size_t(length);
    }
    return out;
}

void fixCrcs(std::uint8_t* data, std::size_t size) {
    for (const Chunk& c : chunks(data, size)) {
        const std::uint8_t* type = data + c.pos + 4;
        writeU32(data + c.pos + 8 + c.length, std::uint32_t(crc32(0L, type, uInt(c.length + 4))));
    }
}

bool typeIs(const std::uint8_t* data, const Chunk& c, const char* name) {
    return std::memcmp(data + c.pos + 4, name, 4) == 0;
}

// Offsets of the filter bytes of every row for this header, and the total size of the
// filtered image data after them; false when the header is not a valid one.
bool rowLayout(const std::uint8_t* ihdr, std::vector<std::size_t>& filterBytes, std::uint64_t& total) {
    static const unsigned channelsOf[7] = {1, 0, 3, 1, 2, 0, 4};
    static const unsigned pass[8][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}, {0, 0, 1, 1}};
    const std::uint32_t width = readU32(ihdr), height = readU32(ihdr + 4);
    const unsigned depth = ihdr[8], colorType = ihdr[9], interlace = ihdr[12];
    if (colorType > 6 || channelsOf[colorType] == 0 || width == 0 || height == 0 || interlace > 1) return false;
    const std::uint64_t bits = std::uint64_t(channelsOf[colorType]) * depth;
    filterBytes.clear();
    total = 0;
    for (unsigned k = interlace ? 0 : 7; k < (interlace ? 7u : 8u); ++k) {
        const unsigned* p = pass[k];
        const std::uint64_t w = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const std::uint64_t h = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
        if (w == 0 || h == 0) continue;
        const std::uint64_t rowBytes = (w * bits + 7) / 8;
        if (total + h * (1 + rowBytes) > kMaxRaw) return false;
        for (std::uint64_t r = 0; r < h; ++r, total += 1 + rowBytes) filterBytes.push_back(std::size_t(total));
    }
    return true;
}

std::size_t mutateImageData(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::minstd_rand& rng) {
    const std::vector<Chunk> all = chunks(data, size);
    std::size_t first = all.size(), last = 0, ihdr = all.size();
    std::vector<std::uint8_t> compressed;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (typeIs(data, all[i], "IHDR") && ihdr == all.size()) ihdr = i;
        if (!typeIs(data, all[i], "IDAT")) continue;
        if (first == all.size()) first = i;
        last = i;
        const std::uint8_t* body = data + all[i].pos + 8;
        compressed.insert(compressed.end(), body, body + all[i].length);
    }
    if (first == all.size() || compressed.empty()) return 0;

    static std::vector<std::uint8_t> raw(kMaxRaw);  // reused: one fuzzing thread
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return 0;
    zs.next_in = compressed.data();
    zs.avail_in = uInt(compressed.size());
    zs.next_out = raw.data();
    zs.avail_out = uInt(raw.size());
    inflate(&zs, Z_FINISH);  // whatever inflates before an error is still worth mutating
    std::size_t rawSize = zs.total_out;
    inflateEnd(&zs);
    if (rawSize == 0) raw[rawSize++] = 0;  // something to mutate, and to resize to the header

    // Now and then the same data read as another format, so every seed reaches every converter.
    std::uint8_t header[13];
    // Only a header ahead of the image data is kept in the rebuilt file below.
    const bool hasHeader = ihdr < first && all[ihdr].length == 13;
    if (hasHeader) std::memcpy(header, data + all[ihdr].pos + 8, 13);
    const bool newFormat = hasHeader && rng() % 4 == 0;
    if (newFormat) {
        static const unsigned formats[][2] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                              {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
        const auto& f = formats[rng() % (sizeof formats / sizeof formats[0])];
        header[8] = std::uint8_t(f[1]);
        header[9] = std::uint8_t(f[0]);
        header[12] = std::uint8_t(rng() % 2);
    }

    const std::size_t rawMax = std::min(kMaxRaw, rawSize + rawSize / 8 + 64);
    rawSize = LLVMFuzzerMutate(raw.data(), rawSize, rawMax);

    // Mostly keep the data the size the header asks for, with filter types that exist, so
    // that the mutation reaches the unfiltering and the conversion instead of the checks.
    static std::vector<std::size_t> filterBytes;
    std::uint64_t want = 0;
    if (hasHeader && rng() % 8 != 0 && rowLayout(header, filterBytes, want)) {
        for (std::size_t i = rawSize; i < want; ++i) raw[i] = 0;
        rawSize = std::size_t(want);
        if (rng() % 8 != 0)
            for (std::size_t at : filterBytes) raw[at] %= 5;
    } else if (newFormat) {
        return 0;
    }

    uLongf deflated = compressBound(uLong(rawSize));
    std::vector<std::uint8_t> idat(deflated);
    const int level = rng() % 4 == 0 ? int(rng() % 10) : Z_BEST_SPEED;
    if (compress2(idat.data(), &deflated, raw.data(), uLong(rawSize), level) != Z_OK) return 0;
    idat.resize(deflated);

    // Signature and chunks before the image data, one or two IDAT chunks, the chunks after.
    std::vector<std::uint8_t> out(data, data + all[first].pos);
    if (hasHeader) std::memcpy(out.data() + all[ihdr].pos + 8, header, 13);
    const std::size_t split = idat.size() > 1 && rng() % 3 == 0 ? 1 + rng() % (idat.size() - 1) : idat.size();
    for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{0, split}, {split, idat.size()}}) {
        if (from == to) continue;
        std::uint8_t head[8];
        writeU32(head, std::uint32_t(to - from));
        std::memcpy(head + 4, "IDAT", 4);
        out.insert(out.end(), head, head + 8);
        out.insert(out.end(), idat.begin() + std::ptrdiff_t(from), idat.begin() + std::ptrdiff_t(to));
        out.insert(out.end(), 4, 0);  // CRC, written below
    }
    const std::size_t tail = all[last].pos + 12 + all[last].length;
    out.insert(out.end(), data + tail, data + size);
    if (out.size() > maxSize) return 0;
    std::memcpy(data, out.data(), out.size());
    fixCrcs(data, out.size());
    return out.size();
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand rng(seed);
    const unsigned choice = rng() % 8;
    if (choice < 4) {
        if (const std::size_t n = mutateImageData(data, size, maxSize, rng)) return n;
    }
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (choice != 7) fixCrcs(data, size);
    return size;
}
