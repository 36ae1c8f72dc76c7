"""The programs' frames as the tests expect to see them: read from the art the native
build drew (build/native/art/<program>/frames), decoded here independently of the
programs' own decoder, and premultiplied with truncating division."""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.environ.get("ART_DIR", os.path.join(ROOT, "build", "native", "art"))


def read_png_rgba(path):
    """(width, height, rgba bytes) of an 8-bit RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, ctype, interlace) == (8, 6, 0), path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ftype == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 255
        elif ftype == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif ftype == 3:
            for i in range(stride):
                left = line[i - 4] if i >= 4 else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        out += line
        prev = line
    return width, height, bytes(out)


def premultiplied_bgra(rgba):
    """B, G, R, A bytes with each colour c * a // 255."""
    out = bytearray(len(rgba))
    for i in range(0, len(rgba), 4):
        r, g, b, a = rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]
        out[i] = b * a // 255
        out[i + 1] = g * a // 255
        out[i + 2] = r * a // 255
        out[i + 3] = a
    return bytes(out)


class FrameSet:
    """Every 96-dpi frame of one program (the X11 programs link in no other): name ->
    (width, height, premultiplied BGRA)."""

    def __init__(self, program):
        folder = os.path.join(ART, program, "frames")
        if not os.path.isdir(folder):
            raise FileNotFoundError(f"no frames in {folder}: build the art first (scripts/build.sh)")
        self.frames = {}
        for name in sorted(os.listdir(folder)):
            if name.endswith(".png") and "@" not in name:
                w, h, rgba = read_png_rgba(os.path.join(folder, name))
                self.frames[name[:-4]] = (w, h, premultiplied_bgra(rgba))

    def matching(self, width, height, bgr_rows):
        """Names of the frames whose premultiplied colours equal the captured ones (B, G,
        R of each pixel, alpha ignored), as a list."""
        return [name for name, (w, h, px) in self.frames.items()
                if (w, h) == (width, height) and colours(px) == bgr_rows]


def colours(bgra):
    """The B, G, R bytes of each pixel, alpha dropped."""
    out = bytearray(len(bgra) // 4 * 3)
    out[0::3] = bgra[0::4]
    out[1::3] = bgra[1::4]
    out[2::3] = bgra[2::4]
    return bytes(out)
