/*
 * Decodes a PNG held in memory into 8-bit RGBA, rows top-down. ReadChunks first walks the whole
 * file, checking the signature, lengths, CRCs and chunk order, and fills a Layout from IHDR, PLTE
 * and tRNS along with the position and total size of the IDAT run. DecodePng then computes the
 * size of the filtered data for each pass and refuses data too short to inflate to it. Next it
 * inflates the IDAT run with zlib, reverses the row filters and converts each row into place.
 * Non-interlaced 8-bit RGBA takes a shorter path inside the result buffer. Each failed check
 * throws PngError through Fail.
 */
#include "png/png_decoder.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace core {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Checked against width times height in ReadHeader, so the 4-byte-per-pixel output is bounded
// before anything is allocated.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
constexpr std::uint32_t kMaxDimension = 0x7FFFFFFFu;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// Deflate cannot expand input by more than this (a 258-byte match in 2 bits), so
// a file whose IDAT data is too small for the image is refused before allocating.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Packs four type letters most significant first, the same way ReadU32 reads a type from the file,
// so the codes compare directly with ReadU32(type).
constexpr std::uint32_t ChunkCode(const char (&s)[5]) {
    return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
           std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint32_t(std::uint8_t(s[3]));
}
constexpr std::uint32_t kIHDR = ChunkCode("IHDR");
constexpr std::uint32_t kPLTE = ChunkCode("PLTE");
constexpr std::uint32_t kIDAT = ChunkCode("IDAT");
constexpr std::uint32_t kIEND = ChunkCode("IEND");
constexpr std::uint32_t kTRNS = ChunkCode("tRNS");

// Every message gets the "PNG: " prefix, so malformed input always surfaces as one exception type.
[[noreturn]] void Fail(const std::string& message) { throw PngError("PNG: " + message); }

// PNG stores integers most significant byte first.
inline std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Builds a printable chunk name for messages: letters stay as they are, and any other byte becomes
// \x followed by two uppercase hex digits.
std::string ChunkName(const std::uint8_t* type) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        if (IsLetter(type[i])) {
            name += char(type[i]);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            name += "\\x";
            name += hex[type[i] >> 4];
            name += hex[type[i] & 15];
        }
    }
    return name;
}

// A pass's first column and row, and its column and row steps.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// A non-interlaced image is handled as a single pass that covers every pixel.
constexpr Pass kWholeImage = {0, 0, 1, 1};

// Counts the positions start, start + step, ... below size. Example: size 10, start 4, step 8
// gives 13 / 8, which is 1. A start at or past the size gives 0.
inline std::uint32_t PassExtent(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// Everything the chunks say about the image, gathered before any pixel is decoded.
struct Layout {
    // The result being built; ReadHeader writes its size and format, and the later readers consult
    // them.
    PngImage* image = nullptr;
    unsigned channels = 0;
    unsigned bitsPerPixel = 0;
    // Example: 16-bit RGB has 48 bits per pixel, so the stride is 6. Depths below a byte still
    // look back one whole byte.
    unsigned filterStride = 0;  // bytes between a byte and the one it is filtered against
    // Up to 256 RGBA entries; alpha stays 255 unless tRNS lowers it.
    std::uint8_t palette[256 * 4] = {};
    unsigned paletteSize = 0;
    bool hasTrns = false;
    std::uint16_t trns[3] = {0, 0, 0};  // grey, or red, green, blue; masked to the bit depth
    std::size_t firstIdat = 0;          // file offset of the first IDAT chunk
    // Summed across all IDAT chunks in 64 bits; it bounds how much the data can inflate to.
    std::uint64_t idatBytes = 0;

    // Packed sample bytes of one row, rounded up, without the filter byte. Example: 5 pixels at 2
    // bits is 10 bits, so 2 bytes.
    std::uint64_t RowBytes(std::uint32_t pixels) const {
        return (std::uint64_t(pixels) * bitsPerPixel + 7) / 8;
    }
};

void ReadHeader(const std::uint8_t* p, std::uint32_t length, Layout& layout) {
    // The IHDR body is width, height, depth, colour type, compression, filter and interlace. The
    // fields are stored before they are checked.
    if (length != 13) Fail("IHDR has length " + std::to_string(length) + ", not 13");
    PngImage& img = *layout.image;
    img.width = ReadU32(p);
    img.height = ReadU32(p + 4);
    img.bitDepth = p[8];
    img.colorType = p[9];
    img.interlace = p[12];
    if (img.width == 0 || img.width > kMaxDimension)
        Fail("invalid image width " + std::to_string(img.width));
    if (img.height == 0 || img.height > kMaxDimension)
        Fail("invalid image height " + std::to_string(img.height));

    const unsigned depth = img.bitDepth;
    bool depthOk = false;
    // channels counts the samples per pixel; a palette index counts as one.
    switch (img.colorType) {
    case 0: layout.channels = 1; depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 2: layout.channels = 3; depthOk = depth == 8 || depth == 16; break;
    case 3: layout.channels = 1; depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 4: layout.channels = 2; depthOk = depth == 8 || depth == 16; break;
    case 6: layout.channels = 4; depthOk = depth == 8 || depth == 16; break;
    default: Fail("invalid colour type " + std::to_string(img.colorType));
    }
    if (!depthOk)
        Fail("unsupported bit depth " + std::to_string(depth) + " for colour type " +
             std::to_string(img.colorType));
    if (p[10] != 0) Fail("unknown compression method " + std::to_string(p[10]));
    if (p[11] != 0) Fail("unknown filter method " + std::to_string(p[11]));
    if (img.interlace > 1) Fail("unknown interlace method " + std::to_string(img.interlace));

    // The product is computed in 64 bits, so two dimensions below 2^31 cannot overflow it.
    const std::uint64_t pixels = std::uint64_t(img.width) * img.height;
    if (pixels > kMaxPixels)
        Fail("image of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
             " pixels is larger than the limit of " + std::to_string(kMaxPixels) + " pixels");

    layout.bitsPerPixel = layout.channels * depth;
    layout.filterStride = layout.bitsPerPixel < 8 ? 1 : layout.bitsPerPixel / 8;
}

void ReadPalette(const std::uint8_t* p, std::uint32_t length, Layout& layout) {
    const PngImage& img = *layout.image;
    if (img.colorType == 0 || img.colorType == 4) Fail("PLTE chunk in a greyscale image");
    if (length == 0 || length % 3 != 0)
        Fail("PLTE length " + std::to_string(length) + " is not a positive multiple of 3");
    const std::uint32_t entries = length / 3;
    // A palette image may have no more entries than its indices can address: at depth 2, at most
    // 4. Other colour types allow 256.
    const std::uint32_t limit = img.colorType == 3 ? (1u << img.bitDepth) : 256u;
    if (entries > limit)
        Fail("PLTE has " + std::to_string(entries) + " entries, more than the " +
             std::to_string(limit) + " allowed");
    for (std::uint32_t i = 0; i < entries; ++i) {
        layout.palette[4 * i] = p[3 * i];
        layout.palette[4 * i + 1] = p[3 * i + 1];
        layout.palette[4 * i + 2] = p[3 * i + 2];
        // Opaque by default; a tRNS that follows may lower these alphas.
        layout.palette[4 * i + 3] = 255;
    }
    layout.paletteSize = entries;
}

void ReadTransparency(const std::uint8_t* p, std::uint32_t length, Layout& layout, bool seenPalette) {
    const PngImage& img = *layout.image;
    // Keeps only the bits of the bit depth: depth 4 gives 0x0F, depth 16 gives 0xFFFF. A stored
    // key is compared after this masking.
    const std::uint16_t mask = std::uint16_t((1u << img.bitDepth) - 1);
    switch (img.colorType) {
    case 0:
        if (length != 2) Fail("tRNS has length " + std::to_string(length) + ", not 2, in a greyscale image");
        layout.trns[0] = ReadU16(p) & mask;
        break;
    case 2:
        if (length != 6) Fail("tRNS has length " + std::to_string(length) + ", not 6, in a truecolour image");
        for (int i = 0; i < 3; ++i) layout.trns[i] = ReadU16(p + 2 * i) & mask;
        break;
    case 3:
        if (!seenPalette) Fail("tRNS before PLTE");
        if (length > layout.paletteSize)
            Fail("tRNS has " + std::to_string(length) + " entries, the palette only " +
                 std::to_string(layout.paletteSize));
        // Only the first length entries get an alpha; any later entries keep 255.
        for (std::uint32_t i = 0; i < length; ++i) layout.palette[4 * i + 3] = p[i];
        break;
    default:
        // Colour types 4 and 6 carry their own alpha, so a tRNS there is refused.
        Fail("tRNS chunk in an image with an alpha channel");
    }
    layout.hasTrns = true;
}

// Walks the chunks: checks signature, lengths, CRCs and order, and reads IHDR, PLTE and tRNS.
void ReadChunks(const std::uint8_t* data, std::size_t size, Layout& layout) {
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) Fail("not a PNG file (bad signature)");

    bool seenHeader = false, seenPalette = false, seenTrns = false;
    // BeforeIdat lasts until the first IDAT, and InIdat while IDATs follow one another. AfterIdat
    // begins with the first other chunk, after which another IDAT is refused.
    enum { BeforeIdat, InIdat, AfterIdat } idat = BeforeIdat;
    std::size_t pos = 8;
    for (;;) {
        if (pos == size) Fail("missing IEND chunk");
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC: 12 bytes besides
        // the data.
        if (size - pos < 8) Fail("file ends inside a chunk header");
        const std::uint32_t length = ReadU32(data + pos);
        const std::uint8_t* type = data + pos + 4;
        for (int i = 0; i < 4; ++i)
            if (!IsLetter(type[i])) Fail("invalid chunk type " + ChunkName(type));
        const std::string name = ChunkName(type);
        if (length > kMaxChunkLength) Fail("chunk " + name + " has invalid length " + std::to_string(length));
        // The data and CRC must fit after the header; the 64-bit sum keeps length + 4 from
        // wrapping.
        if (std::uint64_t(size - pos - 8) < std::uint64_t(length) + 4) Fail("file ends inside chunk " + name);
        const std::uint8_t* body = type + 4;
        // The CRC covers the type and the data but not the length.
        const std::uint32_t crc = std::uint32_t(crc32(crc32(0L, Z_NULL, 0), type, uInt(length + 4)));
        if (crc != ReadU32(body + length)) Fail("bad CRC in chunk " + name);

        const std::uint32_t code = ReadU32(type);
        // IHDR must come first, so every later handler sees the image's size and format already
        // filled.
        if (!seenHeader && code != kIHDR) Fail("first chunk is " + name + ", not IHDR");
        if (idat == InIdat && code != kIDAT) idat = AfterIdat;

        if (code == kIHDR) {
            if (seenHeader) Fail("more than one IHDR chunk");
            ReadHeader(body, length, layout);
            seenHeader = true;
        } else if (code == kPLTE) {
            if (seenPalette) Fail("more than one PLTE chunk");
            if (idat != BeforeIdat) Fail("PLTE after IDAT");
            if (seenTrns) Fail("PLTE after tRNS");
            ReadPalette(body, length, layout);
            seenPalette = true;
        } else if (code == kTRNS) {
            if (seenTrns) Fail("more than one tRNS chunk");
            if (idat != BeforeIdat) Fail("tRNS after IDAT");
            ReadTransparency(body, length, layout, seenPalette);
            seenTrns = true;
        } else if (code == kIDAT) {
            if (idat == AfterIdat) Fail("IDAT chunks are not consecutive");
            if (layout.image->colorType == 3 && !seenPalette) Fail("missing PLTE chunk in a palette image");
            // Records the offset of the first IDAT's header; InflateImageData starts its walk
            // there.
            if (idat == BeforeIdat) layout.firstIdat = pos;
            idat = InIdat;
            layout.idatBytes += length;
        } else if (code == kIEND) {
            if (length != 0) Fail("IEND chunk has data");
            if (idat == BeforeIdat) Fail("no IDAT chunk");
            return;  // whatever follows IEND is not part of the image
        } else if ((type[0] & 0x20) == 0) {
            Fail("unknown critical chunk " + name);
        }
        // Steps past the header, data and CRC to the next chunk.
        pos += 12 + std::size_t(length);
    }
}

// Inflates the consecutive IDAT chunks into out, which must come out exactly full.
void InflateImageData(const std::uint8_t* data, const Layout& layout, std::uint8_t* out, std::size_t outSize) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) Fail("cannot start inflating");
    // Calls inflateEnd on every way out, including the throws from Fail.
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&zs};

    // Once out is full, inflate continues into spill. Any byte landing there means the stream is
    // longer than the image, and it is refused at once.
    std::uint8_t spill[64];  // receives anything past the expected size
    bool overflowing = false;
    zs.next_out = out;
    zs.avail_out = uInt(outSize);
    bool finished = false;
    std::size_t pos = layout.firstIdat;
    // The chunks were checked already, so the walk stays inside the file.
    while (ReadU32(data + pos + 4) == kIDAT) {
        const std::uint32_t length = ReadU32(data + pos);
        // After the stream has ended, any further IDAT chunks must be empty.
        if (finished) {
            if (length != 0) Fail("extra data after the compressed image");
        } else {
            zs.next_in = const_cast<Bytef*>(data + pos + 8);
            zs.avail_in = length;
            // Feeds one chunk's data at a time and loops until zlib has consumed all of it.
            while (zs.avail_in > 0) {
                if (zs.avail_out == 0) {
                    zs.next_out = spill;
                    zs.avail_out = sizeof spill;
                    overflowing = true;
                }
                // Z_FINISH lets zlib skip its sliding window when everything fits in one call.
                const int r = inflate(&zs, Z_FINISH);
                if (overflowing && zs.avail_out != sizeof spill) Fail("image data is longer than the image needs");
                if (r == Z_STREAM_END) {
                    finished = true;
                    if (zs.avail_in != 0) Fail("extra data after the compressed image");
                    break;
                }
                // Z_BUF_ERROR only means no progress was possible with the buffers given. Either
                // the chunk's input is spent, which ends the loop, or the output is full, which
                // the next round redirects to spill.
                if (r != Z_OK && r != Z_BUF_ERROR)
                    Fail(std::string("corrupt compressed image data") + (zs.msg ? std::string(" (") + zs.msg + ")" : ""));
            }
        }
        pos += 12 + std::size_t(length);
    }
    // Spill output has already been refused, so total_out below outSize means too few bytes came
    // out.
    if (zs.total_out < outSize) Fail("image data ends early");
    // Enough bytes came out, but the stream's end marker never did.
    if (!finished) Fail("compressed image data ends early");
}

// The usual predictor (a if nearest, then b, then c), written as two selects so it compiles
// without branches: on real images the choice is close to random and mispredicts cost most.
inline std::uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    // Example: a = 10, b = 20, c = 15 gives pa = 5, pb = 5 and pc = 0, so c is chosen. A tie
    // between pa and pb picks a.
    const int pc = std::abs(a + b - 2 * c);
    const int nearerOfAB = pa <= pb ? a : b;
    const int distanceAB = pa <= pb ? pa : pb;
    return std::uint8_t(distanceAB <= pc ? nearerOfAB : c);
}

// Reverses the filters of rows rows of rowBytes bytes each, every row led by its filter byte.
template <unsigned Stride>
void UnfilterRows(std::uint8_t* p, std::uint64_t rows, std::size_t rowBytes, unsigned stride) {
    if (Stride != 0) stride = Stride;  // a constant stride lets the compiler unroll the pixel loops
    // The first row has no row above; the filters that read it treat it as zeros.
    const std::uint8_t* prev = nullptr;
    // Each row is its filter byte followed by rowBytes bytes, so p advances by rowBytes + 1.
    for (std::uint64_t y = 0; y < rows; ++y, p += rowBytes + 1) {
        const std::uint8_t filter = p[0];
        std::uint8_t* row = p + 1;
        const std::size_t n = rowBytes;
        // The bytes with no left neighbour, capped at the row length.
        const std::size_t first = stride < n ? stride : n;
        switch (filter) {
        case 0:
            break;
        case 1:
            // Sub adds the byte one pixel to the left, wrapping modulo 256. The first stride bytes
            // have a left of zero and stay as they are.
            for (std::size_t i = stride; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - stride]);
            break;
        case 2:
            // Without a row above, Up adds zero and leaves the row unchanged.
            if (prev)
                for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
            break;
        case 3:
            if (prev) {
                // Average with a left of zero halves the byte above. The other bytes add the floor
                // of (left + up) / 2, computed in int, so the sum cannot wrap at 8 bits.
                for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
                for (std::size_t i = stride; i < n; ++i)
                    row[i] = std::uint8_t(row[i] + ((row[i - stride] + prev[i]) >> 1));
            } else {
                for (std::size_t i = stride; i < n; ++i) row[i] = std::uint8_t(row[i] + (row[i - stride] >> 1));
            }
            break;
        case 4:
            if (prev) {
                // With a left and upper-left of zero, Paeth(0, up, 0) always yields up, so adding
                // prev gives the same result.
                for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
                for (std::size_t i = stride; i < n; ++i)
                    row[i] = std::uint8_t(row[i] + Paeth(row[i - stride], prev[i], prev[i - stride]));
            } else {
                // With no row above, Paeth always picks the left neighbour.
                for (std::size_t i = stride; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - stride]);
            }
            break;
        default:
            // Filter types above 4 are refused; y counts rows within the current pass.
            Fail("invalid filter type " + std::to_string(filter) + " in row " + std::to_string(y));
        }
        // The row just restored becomes the basis for the next row's filters.
        prev = row;
    }
}

// Strides 1, 3 and 4 get instances with a constant stride; other strides (2, 6, 8) use the
// run-time value.
void Unfilter(std::uint8_t* p, std::uint64_t rows, std::size_t rowBytes, unsigned stride) {
    switch (stride) {
    case 1: UnfilterRows<1>(p, rows, rowBytes, stride); break;
    case 3: UnfilterRows<3>(p, rows, rowBytes, stride); break;
    case 4: UnfilterRows<4>(p, rows, rowBytes, stride); break;
    default: UnfilterRows<0>(p, rows, rowBytes, stride); break;
    }
}

// Converts count pixels of one unfiltered row to RGBA, writing every dstStep bytes.
class RowConverter {
public:
    // Holds references to the layout and the image, so it must not outlive either of them.
    explicit RowConverter(const Layout& layout) : layout_(layout), img_(*layout.image) {}

    void Convert(const std::uint8_t* src, std::uint32_t count, std::uint8_t* dst, std::size_t dstStep) const {
        const unsigned depth = img_.bitDepth;
        const bool trns = layout_.hasTrns;
        const std::uint16_t* t = layout_.trns;
        switch (img_.colorType) {
        case 0:
            if (depth < 8) {
                // Stretches the largest sample to 255: depth 1 scales by 255, depth 2 by 85, depth
                // 4 by 17. Example: 2-bit value 2 gives 170.
                const unsigned scale = 255 / ((1u << depth) - 1);
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep) {
                    const unsigned v = Sample(src, i, depth);
                    const std::uint8_t g = std::uint8_t(v * scale);
                    // The transparency key is compared with the raw sample, before scaling.
                    Put(dst, g, g, g, trns && v == t[0] ? 0 : 255);
                }
            } else if (depth == 8) {
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep)
                    Put(dst, src[i], src[i], src[i], trns && src[i] == t[0] ? 0 : 255);
            } else {
                // Keeps the high byte as the colour, while the key is compared with the full
                // 16-bit sample.
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep, src += 2)
                    Put(dst, src[0], src[0], src[0], trns && ReadU16(src) == t[0] ? 0 : 255);
            }
            break;
        case 2:
            if (depth == 8) {
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep, src += 3) {
                    const bool clear = trns && src[0] == t[0] && src[1] == t[1] && src[2] == t[2];
                    Put(dst, src[0], src[1], src[2], clear ? 0 : 255);
                }
            } else {
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep, src += 6) {
                    const bool clear =
                        trns && ReadU16(src) == t[0] && ReadU16(src + 2) == t[1] && ReadU16(src + 4) == t[2];
                    // Keeps the high byte of each 16-bit sample, at offsets 0, 2 and 4.
                    Put(dst, src[0], src[2], src[4], clear ? 0 : 255);
                }
            }
            break;
        case 3: {
            const unsigned entries = layout_.paletteSize;
            for (std::uint32_t i = 0; i < count; ++i, dst += dstStep) {
                const unsigned index = depth == 8 ? src[i] : Sample(src, i, depth);
                // Indices are checked here, during conversion, not when the palette is read.
                if (index >= entries)
                    Fail("palette index " + std::to_string(index) + " out of range (palette has " +
                         std::to_string(entries) + " entries)");
                // Copies the RGBA entry, whose alpha is 255 unless tRNS set it.
                std::memcpy(dst, layout_.palette + 4 * index, 4);
            }
            break;
        }
        case 4:
            if (depth == 8) {
                // Grey is repeated into red, green and blue; alpha is the second sample.
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep, src += 2) Put(dst, src[0], src[0], src[0], src[1]);
            } else {
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep, src += 4) Put(dst, src[0], src[0], src[0], src[2]);
            }
            break;
        default:  // 6
            if (depth == 8) {
                // This is already the output layout. Only interlaced images reach here, since
                // DecodePng handles the non-interlaced case directly.
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep, src += 4) std::memcpy(dst, src, 4);
            } else {
                // Keeps the high bytes of red, green, blue and alpha.
                for (std::uint32_t i = 0; i < count; ++i, dst += dstStep, src += 8) Put(dst, src[0], src[2], src[4], src[6]);
            }
            break;
        }
    }

private:
    // Sub-byte samples are packed from the most significant bit.
    static unsigned Sample(const std::uint8_t* src, std::uint32_t i, unsigned depth) {
        const std::uint64_t bit = std::uint64_t(i) * depth;
        // Example: depth 2, pixel 5 gives bit 10, so byte 1, shifted right by 4 and masked to 2
        // bits.
        return (src[bit >> 3] >> (8 - depth - (bit & 7))) & ((1u << depth) - 1);
    }
    static void Put(std::uint8_t* dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = a;
    }

    const Layout& layout_;
    const PngImage& img_;
};

}  // namespace

PngImage DecodePng(const std::uint8_t* data, std::size_t size) {
    // Null data with size 0 goes on to ReadChunks, which refuses it as shorter than the signature
    // without reading it.
    if (data == nullptr && size != 0) Fail("no data");
    PngImage img;
    Layout layout;
    layout.image = &img;
    ReadChunks(data, size, layout);

    const bool interlaced = img.interlace == 1;
    const Pass* passes = interlaced ? kAdam7 : &kWholeImage;
    const int passCount = interlaced ? 7 : 1;
    std::uint64_t rawSize = 0;
    for (int k = 0; k < passCount; ++k) {
        const std::uint32_t w = PassExtent(img.width, passes[k].x0, passes[k].dx);
        const std::uint32_t h = PassExtent(img.height, passes[k].y0, passes[k].dy);
        // A pass with no pixels has no rows in the stream, not even filter bytes. Every other pass
        // adds h rows, each a filter byte plus its packed bytes.
        if (w != 0 && h != 0) rawSize += std::uint64_t(h) * (1 + layout.RowBytes(w));
    }
    // Refuses the file before allocating if even the largest possible expansion, plus 64 bytes of
    // slack, cannot reach rawSize. Example: 100 IDAT bytes can yield at most 103264.
    if (layout.idatBytes * kMaxInflateRatio + 64 < rawSize) Fail("image data ends early");
    const std::size_t outSize = std::size_t(img.width) * img.height * 4;

    if (!interlaced && img.colorType == 6 && img.bitDepth == 8) {
        // The frames' format: inflate straight into the result, unfilter in place and
        // close the gaps the filter bytes leave.
        const std::size_t stride = std::size_t(img.width) * 4;
        // Sized at height times (stride + 1) first, because the filter bytes are still in place.
        img.rgba.resize(std::size_t(rawSize));
        InflateImageData(data, layout, img.rgba.data(), img.rgba.size());
        UnfilterRows<4>(img.rgba.data(), img.height, stride, 4);
        std::uint8_t* base = img.rgba.data();
        // Row y moves from offset y * (stride + 1) + 1 to y * stride, so the target always lies
        // before the source. Working downward therefore never overwrites a row not yet moved.
        // Example: with a stride of 8, row 1 moves from 10 to 8.
        for (std::uint32_t y = 0; y < img.height; ++y)
            std::memmove(base + y * stride, base + y * (stride + 1) + 1, stride);
        // Drops the trailing height bytes the filter bytes left behind.
        img.rgba.resize(outSize);
        return img;
    }

    std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[std::size_t(rawSize)]);
    InflateImageData(data, layout, raw.get(), std::size_t(rawSize));
    img.rgba.resize(outSize);
    const RowConverter converter(layout);
    std::uint8_t* p = raw.get();
    // p walks the passes in stream order. Each pass is unfiltered on its own, since filters refer
    // only to the previous row of the same pass.
    for (int k = 0; k < passCount; ++k) {
        const Pass& pass = passes[k];
        const std::uint32_t w = PassExtent(img.width, pass.x0, pass.dx);
        const std::uint32_t h = PassExtent(img.height, pass.y0, pass.dy);
        if (w == 0 || h == 0) continue;
        const std::size_t rowBytes = std::size_t(layout.RowBytes(w));
        Unfilter(p, h, rowBytes, layout.filterStride);
        for (std::uint32_t r = 0; r < h; ++r, p += rowBytes + 1) {
            // Row r of a pass is image row y0 + r * dy. Its pixels land at columns x0, x0 + dx,
            // and so on, through the dstStep of dx * 4 bytes.
            const std::size_t y = pass.y0 + std::size_t(r) * pass.dy;
            std::uint8_t* dst = img.rgba.data() + (y * img.width + pass.x0) * 4;
            converter.Convert(p + 1, w, dst, std::size_t(pass.dx) * 4);
        }
    }
    return img;
}

}  // namespace core
