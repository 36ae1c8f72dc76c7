// sized_frames FRAMES_DIR BASE_SIZE SIZE OUT_DIR
// For every 96-dpi frame FRAMES_DIR/<name>.png, writes OUT_DIR/<name>.bgra: the frame at
// SIZE pixels square exactly as the programs prepare it for the window system (the
// core's SizedFrame over the stored frames of both sizes), SIZE * SIZE * 4 bytes,
// premultiplied B, G, R, A, rows top-down.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/sized_frame.h"
#include "png/png_decoder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: sized_frames FRAMES_DIR BASE_SIZE SIZE OUT_DIR\n");
        return 2;
    }
    const fs::path frames = argv[1];
    const int baseSize = std::atoi(argv[2]);
    const int size = std::atoi(argv[3]);
    const fs::path out = argv[4];
    try {
        auto load = [&](const std::string& name) {
            std::ifstream in(frames / (name + ".png"), std::ios::binary);
            if (!in) throw std::runtime_error("no frame " + name);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return core::DecodePng(bytes.data(), bytes.size());
        };
        fs::create_directories(out);
        int written = 0;
        for (const auto& entry : fs::directory_iterator(frames)) {
            const std::string name = entry.path().stem().string();
            if (entry.path().extension() != ".png" || name.find('@') != std::string::npos) continue;
            const core::Frame frame = core::SizedFrame(load, name, baseSize, size);
            std::ofstream file(out / (name + ".bgra"), std::ios::binary);
            file.write(reinterpret_cast<const char*>(frame.bgra.data()), static_cast<std::streamsize>(frame.bgra.size()));
            if (!file) throw std::runtime_error("cannot write " + name);
            ++written;
        }
        if (written == 0) throw std::runtime_error("no frames in " + frames.string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sized_frames: %s\n", e.what());
        return 1;
    }
    return 0;
}
