/*
 * Finds a raw-data resource by name and decodes it as PNG, turning decode failures into EPNGError
 * messages that name the resource.
 */
#include "forms/png_object.h"

namespace forms {

bool FindRawResource(HINSTANCE module, const std::string& name, const std::uint8_t*& data, size_t& size) {
    HRSRC info = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!info) return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded) return false;
    // Resource memory belongs to the loaded module, so data stays valid while the module is
    // loaded.
    data = static_cast<const std::uint8_t*>(LockResource(loaded));
    size = SizeofResource(module, info);
    return data != nullptr;
}

void TPNGObject::LoadFromResourceName(HINSTANCE module, const std::string& name) {
    const std::uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindRawResource(module, name, data, size))
        throw EPNGError("The png image could not be loaded from the resource ID.");
    try {
        image_ = core::DecodePng(data, size);
    } catch (const core::PngError& e) {
        // For example, a resource named "walk" gives Frame "walk": followed by the decoder's
        // message.
        throw EPNGError(std::string("Frame \"") + name + "\": " + e.what());
    }
}

}  // namespace forms
