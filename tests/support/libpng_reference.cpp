/*
 * Decodes an in-memory PNG with libpng into 8-bit RGBA as a reference result. decodeWithLibpng
 * sets up the read struct with storeError as its error handler, feeds it from a Source cursor
 * through readFromMemory, and runs decodeRows under setjmp. Any libpng error stores its message in
 * the result and jumps back, and the structs are destroyed either way.
 */
#include "libpng_reference.h"

#include <png.h>

#include <cstring>

namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // pos never exceeds size, so size - pos cannot wrap; a short file raises a libpng error
    // instead of reading past the buffer.
    if (n > src->size - src->pos) png_error(png, "read past the end of the file");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

void storeError(png_structp png, png_const_charp message) {
    auto* result = static_cast<ReferenceImage*>(png_get_error_ptr(png));
    result->error = message;
    // Jumps back to the setjmp in decodeWithLibpng, since libpng requires its error handler not to
    // return.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives here, so the caller's objects are never
// left half-built across the longjmp.
void decodeRows(png_structp png, png_infop info, ReferenceImage* out, std::vector<png_bytep>* rows) {
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    // After the transforms every pixel should be 4 bytes, so a width of 10 must give 40 row bytes.
    if (png_get_rowbytes(png, info) != std::size_t(out->width) * 4) png_error(png, "not 8-bit RGBA after transforms");
    out->rgba.assign(std::size_t(out->width) * out->height * 4, 0);
    rows->resize(out->height);
    for (std::uint32_t y = 0; y < out->height; ++y) (*rows)[y] = out->rgba.data() + std::size_t(y) * out->width * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
}

}  // namespace

ReferenceImage decodeWithLibpng(const std::uint8_t* data, std::size_t size) {
    ReferenceImage result;
    std::vector<png_bytep> rows;
    Source source{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &result, storeError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.error = "libpng: out of memory";
        return result;
    }
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, readFromMemory);
        decodeRows(png, info, &result, &rows);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}
