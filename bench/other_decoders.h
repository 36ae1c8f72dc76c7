#pragma once
// libspng asked for the same output as our decoder: 8-bit RGBA, tRNS applied, no gamma.
// (libpng's counterpart is decodeWithLibpng from the decoder tests.)
#include <cstddef>
#include <cstdint>

#include "libpng_reference.h"

ReferenceImage decodeWithSpng(const std::uint8_t* data, std::size_t size);
