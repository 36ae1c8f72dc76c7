// The generated scripts, icons and glyphs go through the Windows resource compiler and come
// out as the resources the programs look up. Skipped where no resource compiler is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

#include "art_test_support.h"
#include "base/profile.h"

namespace {

using namespace arttest;

// One entry read back from the compiled file: type and name as UTF-16, the language from the
// header, and the entry's raw data bytes.
struct Resource {
    std::u16string type, name;  // a numeric id is kept as "#<number>"
    // Zero is the language-neutral value that the test requires of every entry.
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

// Reads one type or name field at pos and moves pos past it. A 0xffff mark means a 16-bit ordinal
// follows, so the bytes ff ff 0a 00 give "#10" and pos advances by 4. Otherwise the field is a
// zero-terminated UTF-16 string.
std::u16string idOrName(const std::vector<std::uint8_t>& f, std::size_t& pos) {
    if (le16(&f[pos]) == 0xffff) {
        const std::string id = "#" + std::to_string(le16(&f[pos + 2]));
        pos += 4;
        return std::u16string(id.begin(), id.end());
    }
    std::u16string out;
    for (; le16(&f[pos]) != 0; pos += 2) out += char16_t(le16(&f[pos]));
    // Step over the terminating zero as well.
    pos += 2;
    return out;
}

// The compiled .res format: a header per resource (type, name, language) and its data.
std::vector<Resource> parseRes(const std::vector<std::uint8_t>& f) {
    std::vector<Resource> out;
    std::size_t pos = 0;
    // A header needs at least its two 32-bit size fields, so a tail shorter than 8 bytes ends the
    // walk.
    while (pos + 8 <= f.size()) {
        const std::uint32_t dataSize = le32(&f[pos]), headerSize = le32(&f[pos + 4]);
        const std::size_t start = pos;
        pos += 8;
        Resource r;
        r.type = idOrName(f, pos);
        r.name = idOrName(f, pos);
        // The fields after the name start on a 4-byte boundary; for example, pos 22 rounds up to
        // 24.
        pos = (pos + 3) & ~std::size_t(3);
        // Skips a 4-byte and a 2-byte field to reach the 16-bit language.
        r.language = le16(&f[pos + 6]);
        // The header size is counted from the entry's start, so jumping there skips any remaining
        // header fields without parsing them.
        pos = start + headerSize;
        r.data.assign(f.begin() + long(pos), f.begin() + long(pos + dataSize));
        // The next entry also starts 4-byte aligned: data that starts at 32 and is 5 bytes long
        // puts the next entry at 40.
        pos = (pos + dataSize + 3) & ~std::size_t(3);
        if (dataSize > 0 || !r.type.empty()) out.push_back(std::move(r));
    }
    return out;
}

// Each byte becomes one code unit, which matches the compiled UTF-16 names only for ASCII text.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// One test parameter: the program's directory under the generated art, its profile accessor, and
// how many icon images its .res should hold.
struct Program {
    const char* dir;
    const core::ProductProfile& (*profile)();
    int iconImages;  // of both icons
};

// Lets gtest print the parameter as its directory instead of as raw bytes.
void PrintTo(const Program& p, std::ostream* os) { *os << p.dir; }

class ResourceCompilerTest : public ::testing::TestWithParam<Program> {};

TEST_P(ResourceCompilerTest, FramesBecomeNeutralRcdataOfTheirNamesAndIconsAndGlyphCompile) {
#ifndef ART_WINDRES
    GTEST_SKIP() << "no windres found at configure time";
#else
    const Program& program = GetParam();
    const fs::path art = generatedArt() / program.dir;
    const fs::path work = scratchDir();
    std::ifstream frames(art / "frames.rc");
    std::ofstream rc(work / "all.rc");
    rc << frames.rdbuf();
    // The generated frames.rc is copied first, then the icons and the bitmap are appended.
    // LANGUAGE 0, 0 makes these appended resources neutral too, so they pass the language check
    // applied to every entry.
    rc << "LANGUAGE 0, 0\n1 ICON \"" << (art / "app.ico").string() << "\"\n2 ICON \""
       << (art / "tray.ico").string() << "\"\n3 BITMAP \"" << (art / "like.bmp").string() << "\"\n";
    rc.close();
    const std::string command = std::string(ART_WINDRES) + " -i \"" + (work / "all.rc").string() +
                                "\" -O res -o \"" + (work / "all.res").string() + "\"";
    // A non-zero exit status means the compiler failed, and the message shows the full command.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<Resource> res = parseRes(readBytes(work / "all.res"));

    // Resource names are stored in capitals (lookups ignore case): "1_1@2x" is "1_1@2X".
    std::map<std::u16string, std::string> fileOf;
    for (int scale : {1, 2})
        for (const std::string& name : frameSetNames(program.profile(), scale)) {
            std::string upper = name;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            // The key uses the uppercased form found in the .res, while the file keeps the name's
            // original case.
            fileOf[u16(upper)] = name + ".png";
        }
    std::vector<std::u16string> rcdata;
    std::map<std::u16string, int> counts;
    for (const Resource& r : res) {
        // Every type is counted here, so the counts below see icons and bitmaps too.
        ++counts[r.type];
        EXPECT_EQ(r.language, 0) << "not language neutral";
        // Only ordinal type 10 (RCDATA) is compared against the frame files.
        if (r.type != u"#10") continue;
        rcdata.push_back(r.name);
        const auto file = fileOf.find(r.name);
        // An unknown name stops the test, because the lookup below would dereference end().
        ASSERT_NE(file, fileOf.end()) << std::string(r.name.begin(), r.name.end());
        // Each entry's data must be the PNG file byte for byte.
        EXPECT_TRUE(r.data == readBytes(art / "frames" / file->second)) << file->second;
    }
    std::vector<std::u16string> expected;
    for (const auto& entry : fileOf) expected.push_back(entry.first);
    // The compiler sorts resources by name; the set is what counts.
    std::sort(rcdata.begin(), rcdata.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rcdata, expected);
    EXPECT_EQ(counts[u"#14"], 2);                           // two icon groups
    EXPECT_EQ(counts[u"#3"], program.iconImages);         // their images
    EXPECT_EQ(counts[u"#2"], 1);                            // the bitmap
#endif
}

// Runs the test once per program and names each instance by its directory.
INSTANTIATE_TEST_SUITE_P(Programs, ResourceCompilerTest,
                         ::testing::Values(Program{"zorvane", core::ZorvaneProfile, 7 + 6},
                                           Program{"quellum", core::QuellumProfile, 7 + 6}),
                         [](const auto& info) { return std::string(info.param.dir); });

}  // namespace
