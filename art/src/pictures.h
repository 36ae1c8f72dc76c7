#pragma once
#include <string>
#include <vector>

#include "image.h"

namespace art {

enum class Program { Zorvane, Quellum };

// The settings window's 128x175 picture: a figure holding an open laptop whose screen lies
// under the like button, and giving a thumbs-up.
RgbaImage settingsPicture();

// The area of the picture that the like button covers, bobbing included.
struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
};
constexpr Rect kLikeButtonOnPicture{66, 55, 117, 81};

// The 49x23 like-button glyph, opaque, on the button-face grey.
RgbaImage likeGlyph(Program program);
// Its background: the bottom-left pixel, taken as transparent by a picture button.
constexpr unsigned char kButtonFace[3] = {240, 240, 240};

// Program icon and tray icon pictures, square, with alpha.
RgbaImage butterflyIcon(int size);
RgbaImage flyIcon(int size);

// Chosen by exact family name through fontconfig; the generator fails rather than fall
// back to some other face.
constexpr const char* kChineseFontFamily = "WenQuanYi Micro Hei";
// The Chinese word for "like" on the button (UTF-8).
constexpr const char* kChineseLike = "\xE8\xB5\x9E";

}  // namespace art
