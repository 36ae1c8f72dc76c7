// art_generator <output directory>
//
// Draws every picture of both programs and writes, below the output directory:
//   zorvane/frames/<phase>_<course>.png   144 frames, 140x140 RGBA
//   zorvane/frames/<phase>_<course>@2x.png   the same at 280x280
//   zorvane/frames.rc                     LANGUAGE 0, 0 and then one line a frame:
//                                         L"1_1" RCDATA "<absolute path>"
//   zorvane/app.ico (256, 48, 40, 32, 24, 20, 16), zorvane/tray.ico (the same but 256),
//   zorvane/picture.png (128x175),
//   zorvane/like.bmp (49x23, 8 bits), zorvane/contact_sheet.png (for review)
//   quellum/frames/<course>_<phase>.png and L<course>_<phase>.png   88 frames, 60x60 RGBA,
//   and each also as <name>@2x.png at 120x120
//   quellum/frames.rc, quellum/app.ico and quellum/tray.ico (as Zorvane's),
//   quellum/like.bmp, quellum/contact_sheet.png
//   and in both folders like.png (the glyph with alpha) and icons/<size>.png
// The output is the same, byte for byte, on every run.
#include <exception>
#include <iostream>

#include "generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "art_generator") << " <output directory>\n";
        return 2;
    }
    try {
        art::generateAll(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "art_generator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
