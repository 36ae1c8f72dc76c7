// Hand-made files: malformed ones that each show one fault, and valid ones that reach
// paths the public suite leaves out (split and empty IDAT chunks, every filter on the
// first row, the 8-bit RGBA fast path under every filter).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "libpng_reference.h"
#include "png/png_decoder.h"
#include "png_writer.h"

namespace {

using pngtest::Bytes;
using pngtest::chunk;
using pngtest::ihdr;
using pngtest::pngFile;
using pngtest::zlibCompress;

// Runs the decoder over a whole byte vector.
core::PngImage decode(const Bytes& file) { return core::DecodePng(file.data(), file.size()); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// 3x2 RGBA, every byte different.
const Bytes kRgbaRows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                         13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};

// Raw rows of a 3x2 RGBA image with filter bytes, for files whose data is built by hand.
Bytes rgbaFiltered(std::size_t rows) {
    // Each row is filter byte 0 followed by twelve bytes counting on from the previous row, so two
    // rows decode to exactly kRgbaRows and any further rows are extra data.
    Bytes raw;
    for (std::size_t y = 0; y < rows; ++y) {
        raw.push_back(0);
        for (std::size_t i = 0; i < 12; ++i) raw.push_back(std::uint8_t(y * 12 + i + 1));
    }
    return raw;
}

// A 3x2 RGBA file whose IDAT holds exactly the given zlib data.
Bytes rgbaWithIdat(const Bytes& idatData) {
    return pngFile({ihdr(3, 2, 8, 6), chunk("IDAT", idatData), chunk("IEND")});
}

// A 4x1 palette file with the given bit depth, palette and one row of packed indices.
Bytes paletteFile(std::uint8_t depth, const Bytes& palette, const Bytes& row) {
    // Filter byte 0, then the packed indices; four pixels fill one byte at depth 2 and half a byte
    // at depth 1.
    Bytes raw = {0};
    raw.insert(raw.end(), row.begin(), row.end());
    return pngFile({ihdr(4, 1, depth, 3), chunk("PLTE", palette), chunk("IDAT", zlibCompress(raw)), chunk("IEND")});
}

// Six bytes: two palette entries of three bytes each.
const Bytes kTwoColours = {10, 20, 30, 40, 50, 60};

// Returns the PngError text, or "(no error)" when the file decodes, so a case that wrongly
// succeeds shows in the failure; other exception types are not caught here.
std::string messageOf(const Bytes& file) {
    try {
        decode(file);
    } catch (const core::PngError& e) {
        return e.what();
    }
    return "(no error)";
}

// build makes the file on demand; reason must appear somewhere in the error message.
struct MalformedCase {
    const char* what;
    std::function<Bytes()> build;
    const char* reason;
};

// Each reason is searched for as a substring of the message, so some carry only its tail, without
// the "PNG: " prefix.
const MalformedCase kMalformed[] = {
    {"empty input", [] { return Bytes{}; }, "PNG: not a PNG file (bad signature)"},
    {"a flipped IDAT byte",
     [] {
         // IEND is 12 bytes and the IDAT CRC 4 more, so size - 18 lands two bytes before that CRC.
         Bytes f = pngtest::simplePng(3, 2, 8, 6, kRgbaRows);
         f[f.size() - 12 - 6] ^= 0x01;  // inside the IDAT data, before its CRC and IEND
         return f;
     },
     "PNG: bad CRC in chunk IDAT"},
    {"first chunk not IHDR", [] { return pngFile({chunk("tEXt", {'a', 0, 'b'}), ihdr(3, 2, 8, 6), chunk("IEND")}); },
     "first chunk is tEXt, not IHDR"},
    {"IHDR of 12 bytes",
     [] {
         // IHDR data is 13 bytes; dropping the last leaves 12.
         Bytes body = pngtest::ihdrBody(3, 2, 8, 6);
         body.pop_back();
         return pngFile({chunk("IHDR", body), chunk("IEND")});
     },
     "IHDR has length 12, not 13"},
    {"zero width", [] { return pngFile({ihdr(0, 2, 8, 6), chunk("IEND")}); }, "PNG: invalid image width 0"},
    {"zero height", [] { return pngFile({ihdr(3, 0, 8, 6), chunk("IEND")}); }, "PNG: invalid image height 0"},
    {"width of 2^31", [] { return pngFile({ihdr(0x80000000u, 1, 8, 6), chunk("IEND")}); },
     "invalid image width 2147483648"},
    {"2^26 + 16385 pixels", [] { return pngFile({ihdr(8193, 8193, 8, 6), chunk("IEND")}); },
     "8193x8193 pixels is larger than the limit"},
    {"2^26 pixels from a few bytes of data",  // allowed size, refused before allocating for it
     [] { return pngFile({ihdr(8192, 8192, 8, 6), chunk("IDAT", zlibCompress(Bytes(100, 0))), chunk("IEND")}); },
     "PNG: image data ends early"},
    {"16-bit palette", [] { return pngFile({ihdr(1, 1, 16, 3), chunk("IEND")}); },
     "PNG: unsupported bit depth 16 for colour type 3"},
    {"compression method 1",
     [] {
         Bytes body = pngtest::ihdrBody(3, 2, 8, 6);
         // Byte 10 of the IHDR data is the compression method, after width, height, bit depth and
         // colour type.
         body[10] = 1;
         return pngFile({chunk("IHDR", body), chunk("IEND")});
     },
     "unknown compression method 1"},
    {"filter method 1",
     [] {
         Bytes body = pngtest::ihdrBody(3, 2, 8, 6);
         // Byte 11 is the filter method.
         body[11] = 1;
         return pngFile({chunk("IHDR", body), chunk("IEND")});
     },
     "unknown filter method 1"},
    {"interlace method 2", [] { return pngFile({ihdr(3, 2, 8, 6, 2), chunk("IEND")}); }, "unknown interlace method 2"},
    {"chunk length of 2^31",
     [] {
         Bytes f = pngFile({ihdr(3, 2, 8, 6)});
         // A chunk length above the 2^31 - 1 that PNG allows, followed by a type and only four
         // more bytes.
         pngtest::putU32(f, 0x80000000u);
         f.insert(f.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
         return f;
     },
     "chunk IDAT has invalid length 2147483648"},
    {"chunk type with a digit", [] { return pngFile({ihdr(3, 2, 8, 6), chunk("ID4T", {1}), chunk("IEND")}); },
     "invalid chunk type ID\\x34T"},
    {"unknown critical chunk", [] { return pngFile({ihdr(3, 2, 8, 6), chunk("QUUX", {1}), chunk("IEND")}); },
     "PNG: unknown critical chunk QUUX"},
    {"no IEND",
     [] { return pngFile({ihdr(3, 2, 8, 6), chunk("IDAT", zlibCompress(rgbaFiltered(2)))}); },
     "PNG: missing IEND chunk"},
    {"IEND with data", [] { return pngFile({ihdr(3, 2, 8, 6), chunk("IEND", {0})}); }, "IEND chunk has data"},
    {"IDAT split by another chunk",
     [] {
         const Bytes z = zlibCompress(rgbaFiltered(2));
         // The first five compressed bytes, then a tEXt chunk, then the rest.
         return pngFile({ihdr(3, 2, 8, 6), chunk("IDAT", Bytes(z.begin(), z.begin() + 5)), chunk("tEXt", {'a', 0}),
                         chunk("IDAT", Bytes(z.begin() + 5, z.end())), chunk("IEND")});
     },
     "PNG: IDAT chunks are not consecutive"},
    {"data for one row of two", [] { return rgbaWithIdat(zlibCompress(rgbaFiltered(1))); },
     "PNG: image data ends early"},
    {"data for three rows of two", [] { return rgbaWithIdat(zlibCompress(rgbaFiltered(3))); },
     "PNG: image data is longer than the image needs"},
    {"one extra byte", [] {
         Bytes raw = rgbaFiltered(2);
         // One byte past the two full rows.
         raw.push_back(0);
         return rgbaWithIdat(zlibCompress(raw));
     },
     "PNG: image data is longer than the image needs"},
    {"zlib stream without its checksum",
     [] {
         Bytes z = zlibCompress(rgbaFiltered(2));
         // Drops the four-byte Adler-32 trailer that ends a zlib stream.
         z.resize(z.size() - 4);
         return rgbaWithIdat(z);
     },
     "PNG: compressed image data ends early"},
    {"bytes after the zlib stream",
     [] {
         Bytes z = zlibCompress(rgbaFiltered(2));
         z.push_back(0);
         return rgbaWithIdat(z);
     },
     "PNG: extra data after the compressed image"},
    {"bad zlib header",
     [] {
         Bytes z = zlibCompress(rgbaFiltered(2));
         z[0] = 0x79;  // compression method 9
         return rgbaWithIdat(z);
     },
     "PNG: corrupt compressed image data"},
    {"bad zlib checksum",
     [] {
         Bytes z = zlibCompress(rgbaFiltered(2));
         // Flips a bit of that trailer, so only the checksum no longer matches.
         z.back() ^= 0x01;
         return rgbaWithIdat(z);
     },
     "PNG: corrupt compressed image data"},
    {"filter byte 5 in the second row",
     [] {
         Bytes raw = rgbaFiltered(2);
         // Rows are 13 bytes with the filter byte first, so byte 13 is the second row's filter
         // byte.
         raw[13] = 5;
         return rgbaWithIdat(zlibCompress(raw));
     },
     "PNG: invalid filter type 5 in row 1"},
    {"filter byte 5 in a non-RGBA image",
     [] {
         // One row of a 2x1 8-bit grey image: filter byte 5, then two samples.
         return pngFile({ihdr(2, 1, 8, 0), chunk("IDAT", zlibCompress({5, 7, 7})), chunk("IEND")});
     },
     "PNG: invalid filter type 5 in row 0"},
    {"palette image without PLTE",
     [] { return pngFile({ihdr(4, 1, 8, 3), chunk("IDAT", zlibCompress({0, 0, 0, 0, 0})), chunk("IEND")}); },
     "PNG: missing PLTE chunk in a palette image"},
    {"8-bit index 2 into a palette of 2", [] { return paletteFile(8, kTwoColours, {0, 1, 2, 1}); },
     "PNG: palette index 2 out of range (palette has 2 entries)"},
    {"2-bit index 3 into a palette of 3",
     [] { return paletteFile(2, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0x1B}); },  // indices 0 1 2 3
     "PNG: palette index 3 out of range (palette has 3 entries)"},
    {"3 palette entries at bit depth 1", [] { return paletteFile(1, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0}); },
     "PLTE has 3 entries, more than the 2 allowed"},
    {"PLTE of 4 bytes", [] { return paletteFile(8, {1, 2, 3, 4}, {0, 0, 0, 0}); }, "PLTE length 4 is not"},
    {"PLTE in a greyscale image",
     [] { return pngFile({ihdr(2, 1, 8, 0), chunk("PLTE", kTwoColours), chunk("IEND")}); },
     "PNG: PLTE chunk in a greyscale image"},
    {"tRNS in an RGBA image", [] { return pngtest::simplePng(3, 2, 8, 6, kRgbaRows, {chunk("tRNS", {0, 0})}); },
     "PNG: tRNS chunk in an image with an alpha channel"},
    {"greyscale tRNS of 6 bytes",
     [] { return pngtest::simplePng(2, 1, 8, 0, {7, 7}, {chunk("tRNS", {0, 0, 0, 0, 0, 0})}); },
     "tRNS has length 6, not 2"},
    {"tRNS longer than the palette",
     [] {
         // kTwoColours has two entries; this tRNS gives three alphas.
         return pngFile({ihdr(2, 1, 8, 3), chunk("PLTE", kTwoColours), chunk("tRNS", {0, 0, 0}),
                         chunk("IDAT", zlibCompress({0, 0, 1})), chunk("IEND")});
     },
     "tRNS has 3 entries, the palette only 2"},
    {"tRNS before PLTE",
     [] {
         return pngFile({ihdr(2, 1, 8, 3), chunk("tRNS", {0}), chunk("PLTE", kTwoColours),
                         chunk("IDAT", zlibCompress({0, 0, 1})), chunk("IEND")});
     },
     "PNG: tRNS before PLTE"},
};

TEST(PngMalformed, EachFaultIsRefusedWithItsReason) {
    for (const MalformedCase& c : kMalformed) {
        const std::string message = messageOf(c.build());
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": got \"" << message << "\"";
    }
}

// Random byte changes to small suite files, chunk CRCs repaired half of the time so the
// damage reaches the header checks, the inflater, the filters and the palette lookup.
// Each must either decode to a buffer of the stated size or throw PngError; a sanitizer
// build also catches any access outside the buffers.
TEST(PngMalformed, RandomlyDamagedFilesDecodeOrThrowPngError) {
    const char* const names[] = {"basn3p02", "basi3p04", "basn0g16", "basi6a08", "tbrn2c08", "f04n2c08", "basn6a08"};
    std::mt19937 rng(2024);
    for (const char* name : names) {
        std::ifstream in(std::string(PNGSUITE_DIR) + "/png/" + name + ".png", std::ios::binary);
        const Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Eight signature bytes plus the 25-byte IHDR chunk make 33, so the file must hold more
        // than a signature and a header.
        ASSERT_GT(original.size(), 33u) << name;
        for (int round = 0; round < 400; ++round) {
            Bytes file = original;
            // One to four bytes are overwritten each round.
            const int changes = 1 + int(rng() % 4);
            // Offsets start at 8, so the signature stays intact and the damage reaches past the
            // signature check.
            for (int k = 0; k < changes; ++k) file[8 + rng() % (file.size() - 8)] = std::uint8_t(rng());
            if (round % 2 == 0) {
                // Recompute every CRC that a chunk walk can still find.
                for (std::size_t pos = 8; pos + 12 <= file.size();) {
                    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte
                    // CRC: 12 bytes plus the data.
                    const std::uint32_t length = std::uint32_t(file[pos]) << 24 | file[pos + 1] << 16 |
                                                 file[pos + 2] << 8 | file[pos + 3];
                    // A damaged length that runs past the end stops the walk; the chunks after it
                    // keep their CRCs.
                    if (length > file.size() - pos - 12) break;
                    // The CRC covers the type and the data, length + 4 bytes from pos + 4, and is
                    // written back big-endian after the data.
                    const std::uint32_t crc = pngtest::crcOf(file.data() + pos + 4, length + 4);
                    for (int b = 0; b < 4; ++b) file[pos + 8 + length + b] = std::uint8_t(crc >> (24 - 8 * b));
                    pos += 12 + length;
                }
            }
            try {
                const core::PngImage img = decode(file);
                // A decoded image must hold four bytes per pixel for its stated size.
                EXPECT_EQ(img.rgba.size(), std::size_t(img.width) * img.height * 4) << name << " round " << round;
            } catch (const core::PngError&) {
            } catch (const std::exception& e) {
                // Any standard exception other than PngError fails the test.
                ADD_FAILURE() << name << " round " << round << ": not a PngError: " << e.what();
            }
        }
    }
}

// IHDR, PLTE, tRNS, an ancillary chunk, the data in two IDAT chunks, IEND: every kind of
// boundary a cut can fall on.
Bytes smallPaletteFile() {
    // Width 4 at 4 bits is two index bytes, so each row is its filter byte 0 and two bytes.
    Bytes raw;
    for (int y = 0; y < 3; ++y) raw.insert(raw.end(), {0, std::uint8_t(0x01 + y), 0x23});  // 4-bit indices 0..3
    const Bytes z = zlibCompress(raw);
    // Twelve bytes of PLTE are four entries; tRNS gives entry 0 alpha 0 and entry 1 alpha 128. The
    // compressed data is split after its sixth byte.
    return pngFile({ihdr(4, 3, 4, 3), chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), chunk("tRNS", {0, 128}),
                    chunk("tEXt", {'k', 0, 'v'}), chunk("IDAT", Bytes(z.begin(), z.begin() + 6)),
                    chunk("IDAT", Bytes(z.begin() + 6, z.end())), chunk("IEND")});
}

TEST(PngMalformed, EveryTruncationIsRefused) {
    const Bytes file = smallPaletteFile();
    // The whole file decodes, so every failure below comes from the cut.
    ASSERT_NO_THROW(decode(file));
    for (std::size_t n = 0; n < file.size(); ++n) {
        // A copy of exactly n bytes, so a sanitizer build catches any read past the cut.
        const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
        // An empty cut passes a null pointer with size 0.
        EXPECT_THROW(core::DecodePng(cut.empty() ? nullptr : cut.data(), cut.size()), core::PngError) << n;
    }
}

TEST(PngDecoder, SmallPaletteFileWithTransparency) {
    const core::PngImage img = decode(smallPaletteFile());
    EXPECT_EQ(img.width, 4u);
    EXPECT_EQ(img.height, 3u);
    // A palette image has no alpha channel, even though tRNS gives its pixels alpha.
    EXPECT_FALSE(img.HasAlphaChannel());
    // Row y holds indices 0, 1+y, 2, 3; entry 0 fully clear, entry 1 half, the rest opaque.
    const Bytes firstRow = {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 255};
    EXPECT_EQ(Bytes(img.rgba.begin(), img.rgba.begin() + 16), firstRow);
    // Rows are 16 bytes, so bytes 20..23 are the second pixel of row 1: index 1 + 1 = 2, entry 2,
    // with no tRNS alpha.
    EXPECT_EQ(Bytes(img.rgba.begin() + 20, img.rgba.begin() + 24), Bytes({7, 8, 9, 255}));  // row 1, index 2
}

TEST(PngDecoder, DataSplitOverManyIdatChunksAndUnknownAncillaryChunks) {
    const Bytes z = zlibCompress(rgbaFiltered(2));
    // zzZz starts with a lowercase letter, which marks it ancillary, so the decoder may skip it;
    // the first IDAT is empty.
    Bytes file = pngFile({ihdr(3, 2, 8, 6), chunk("zzZz", {1, 2, 3}), chunk("IDAT", {})});
    // Each compressed byte goes into its own IDAT chunk.
    for (std::uint8_t b : z) file = concat({file, chunk("IDAT", {b})});
    // Another empty IDAT, then IEND and four bytes after it, which must not stop the decode.
    file = concat({file, chunk("IDAT", {}), chunk("IEND"), {'t', 'a', 'i', 'l'}});

    const core::PngImage img = decode(file);
    EXPECT_EQ(img.rgba, kRgbaRows);
    EXPECT_TRUE(img.HasAlphaChannel());
}

// Random pixels written with every filter, the first row included (it has no row
// above), in formats with 1-, 2-, 3-, 4- and 8-byte filter strides; libpng decodes the
// same bytes.
TEST(PngDecoder, EveryFilterInEveryStrideMatchesLibpng) {
    struct Format {
        std::uint8_t colorType, bitDepth;
        unsigned bitsPerPixel;
    };
    const Format formats[] = {{0, 1, 1}, {0, 4, 4}, {0, 8, 8}, {0, 16, 16}, {4, 8, 16},
                              {2, 8, 24}, {6, 8, 32}, {4, 16, 32}, {2, 16, 48}, {6, 16, 64}};
    const std::uint32_t width = 13, height = 7;
    std::mt19937 rng(12345);
    for (const Format& fmt : formats) {
        // Bytes per row, rounded up: 13 pixels need 2 bytes at 1 bit and 104 at 64 bits.
        const std::size_t rowBytes = (width * fmt.bitsPerPixel + 7) / 8;
        // The filters step back one whole pixel, or one byte when pixels are smaller than a byte.
        const unsigned stride = fmt.bitsPerPixel < 8 ? 1 : fmt.bitsPerPixel / 8;
        Bytes rows(rowBytes * height);
        for (auto& b : rows) b = std::uint8_t(rng());
        for (std::uint8_t firstFilter = 0; firstFilter < 5; ++firstFilter) {
            Bytes filters;
            // The five filter types starting at firstFilter, so across the five passes each type
            // starts the list once.
            for (std::uint8_t k = 0; k < 5; ++k) filters.push_back(std::uint8_t((firstFilter + k) % 5));
            const Bytes file = pngFile({ihdr(width, height, fmt.bitDepth, fmt.colorType),
                                        chunk("IDAT", zlibCompress(pngtest::filterRows(rows, rowBytes, stride, filters))),
                                        chunk("IEND")});
            // libpng must accept the file, and its output is the expected result.
            const ReferenceImage ref = decodeWithLibpng(file.data(), file.size());
            ASSERT_EQ(ref.error, "");
            const core::PngImage img = decode(file);
            EXPECT_EQ(img.rgba, ref.rgba) << "colour type " << int(fmt.colorType) << ", depth " << int(fmt.bitDepth)
                                          << ", first row filter " << int(firstFilter);
            // For 8-bit RGBA the output bytes are the unfiltered rows themselves.
            if (fmt.colorType == 6 && fmt.bitDepth == 8) EXPECT_EQ(img.rgba, rows) << "first filter " << int(firstFilter);
        }
    }
}

TEST(PngDecoder, TransparentColourKeyMatchesSamplesAtTheImageDepth) {
    struct Case {
        const char* what;
        Bytes file;
        Bytes rgba;
    };
    // In the 2-bit case 0xE0 packs samples 3 and 2, scaled by 85 to 255 and 170, and the key 3
    // clears the first.
    const Case cases[] = {
        // Two 16-bit greys with the same high byte: only the one matching all 16 bits is clear.
        {"16-bit grey", pngtest::simplePng(2, 1, 16, 0, {0x12, 0x34, 0x12, 0x35}, {chunk("tRNS", {0x12, 0x34})}),
         {0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255}},
        // Key bits above the depth are ignored, as libpng does: 0x01FF is 3 at depth 2.
        {"2-bit grey", pngtest::simplePng(2, 1, 2, 0, {0xE0}, {chunk("tRNS", {0x01, 0xFF})}),
         {255, 255, 255, 0, 170, 170, 170, 255}},
        {"8-bit RGB", pngtest::simplePng(2, 1, 8, 2, {1, 2, 3, 1, 2, 4}, {chunk("tRNS", {0x11, 1, 0x22, 2, 0x33, 3})}),
         {1, 2, 3, 0, 1, 2, 4, 255}},
    };
    // In the 8-bit RGB case the key entries 0x1101, 0x2202 and 0x3303 match 1, 2, 3 through their
    // low bytes, so only the first pixel is clear.
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.file).rgba, c.rgba) << c.what;
        // libpng decodes each file to the same bytes, so the expected values follow its rule.
        EXPECT_EQ(decodeWithLibpng(c.file.data(), c.file.size()).rgba, c.rgba) << c.what << " (libpng)";
    }
}

}  // namespace
