#pragma once
#include <windows.h>

#include <string>

#include "forms/component.h"
#include "png/png_decoder.h"

namespace forms {

class EPNGError : public Exception {
public:
    explicit EPNGError(const std::string& message) : Exception("EPNGError", message) {}
};

// A decoded PNG taken from the program's raw-data resources.
class TPNGObject {
public:
    // Finds the RT_RCDATA resource of that name in the module and decodes it, replacing
    // the previous image. Throws EPNGError when it cannot.
    void LoadFromResourceName(HINSTANCE module, const std::string& name);

    const core::PngImage& Image() const { return image_; }
    int Width() const { return static_cast<int>(image_.width); }
    int Height() const { return static_cast<int>(image_.height); }

private:
    core::PngImage image_;
};

// The bytes of a raw-data resource, or false when there is none of that name.
bool FindRawResource(HINSTANCE module, const std::string& name, const std::uint8_t*& data, size_t& size);

}  // namespace forms
