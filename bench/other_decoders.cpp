/*
 * Decodes an in-memory PNG with libspng into 8-bit RGBA with tRNS applied. Any failure comes back
 * as libspng's message in the result's error field, with the pixel buffer emptied.
 */
#include "other_decoders.h"

#include <spng.h>

#include <memory>

ReferenceImage decodeWithSpng(const std::uint8_t* data, std::size_t size) {
    ReferenceImage result;
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) {
        result.error = "libspng: out of memory";
        return result;
    }
    // CRCs are checked by default: critical chunks fail, bad ancillary ones are dropped.
    int err = spng_set_png_buffer(ctx.get(), data, size);
    spng_ihdr ihdr{};
    // Each step runs only while err is still zero, so the error reported is the code of the first
    // call that failed.
    if (!err) err = spng_get_ihdr(ctx.get(), &ihdr);
    std::size_t bytes = 0;
    if (!err) err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes);
    if (!err) {
        result.width = ihdr.width;
        result.height = ihdr.height;
        result.rgba.assign(bytes, 0);
        err = spng_decode_image(ctx.get(), result.rgba.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    if (err) {
        result.error = spng_strerror(err);
        result.rgba.clear();
    }
    return result;
}
