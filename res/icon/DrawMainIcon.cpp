// Draws the program's icon, a white pi on a blue rounded square, and writes it as an .ico with
// the nine images the executable carries: 48, 32, 24 and 16 pixels at 8 bits per pixel, and
// 256, 48, 32, 24 and 16 pixels at 32 bits per pixel with an alpha channel; and, when asked, as
// a scalable SVG picture of the larger sizes' drawing, from the same shapes and colours.
//
// The picture is laid out on a 16-unit grid, so that at 16 pixels (and at 32 and 48) every
// stroke falls on whole pixels and stays sharp; larger sizes get rounded ends and a soft shadow.
//
//   DrawMainIcon OUTPUT.ico [OUTPUT.svg]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1
};

// A rounded rectangle in grid units.
struct Shape {
    double left, top, right, bottom, radius;

    bool Contains(double x, double y) const {
        if (x < left || x > right || y < top || y > bottom) return false;
        double cx = std::clamp(x, left + radius, right - radius);
        double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    }
};

// The letter pi: a bar across, a straight left leg and a right leg with a foot turned outwards.
std::vector<Shape> PiStrokes(bool rounded) {
    double r = rounded ? 0.6 : 0.0;
    return {
        {2.0, 3.0, 14.0, 5.0, r},    // bar
        {4.0, 4.0, 6.0, 13.0, r},    // left leg
        {9.0, 4.0, 11.0, 13.0, r},   // right leg
        {9.0, 11.0, 13.0, 13.0, r},  // its foot
    };
}

// The square the pi stands on, and its colour at a height t from 0 (the top, light blue) to 1
// (the bottom, deep blue).
const Shape kTile{0.0, 0.0, 16.0, 16.0, 3.0};
Rgba TileColor(double t) { return {0.20 - 0.10 * t, 0.50 - 0.22 * t, 0.90 - 0.30 * t, 1.0}; }
// The strokes' shadow at the larger sizes: dark blue, partly transparent, offset down and right.
const Rgba kShadow{0.02, 0.08, 0.25, 0.45};
constexpr double kShadowOffset = 0.5;

Rgba Over(Rgba top, Rgba under) {
    double a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {};
    auto mix = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// One image, sampled 8 x 8 times per pixel.
std::vector<Rgba> Render(int size) {
    const bool detailed = size >= 32;
    const auto strokes = PiStrokes(detailed);
    constexpr int kSamples = 8;
    std::vector<Rgba> pixels(static_cast<size_t>(size * size));
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    double x = (px + (sx + 0.5) / kSamples) * 16.0 / size;
                    double y = (py + (sy + 0.5) / kSamples) * 16.0 / size;
                    Rgba color;
                    if (kTile.Contains(x, y)) {
                        color = TileColor(y / 16.0);
                        auto inStroke = [&](double u, double v) {
                            return std::any_of(strokes.begin(), strokes.end(),
                                               [&](const Shape& s) { return s.Contains(u, v); });
                        };
                        if (detailed && inStroke(x - kShadowOffset, y - kShadowOffset)) color = Over(kShadow, color);
                        if (inStroke(x, y)) color = {1.0, 1.0, 1.0, 1.0};
                    }
                    // Sum premultiplied, so that edges blend towards transparency, not black.
                    sum.r += color.r * color.a;
                    sum.g += color.g * color.a;
                    sum.b += color.b * color.a;
                    sum.a += color.a;
                }
            }
            Rgba& out = pixels[static_cast<size_t>(py * size + px)];
            if (sum.a > 0) out = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (kSamples * kSamples)};
        }
    }
    return pixels;
}

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

std::string Hex(Rgba c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Byte(c.r), Byte(c.g), Byte(c.b));
    return text;
}

// The larger sizes' drawing as SVG, in the grid's units: the tile with its gradient, the strokes'
// shadow (one layer of their union, as Render blends it) and the strokes.
std::string Svg() {
    std::ostringstream out;
    auto rect = [&](const Shape& s, const std::string& rest) {
        out << "  <rect x=\"" << s.left << "\" y=\"" << s.top << "\" width=\"" << s.right - s.left << "\" height=\""
            << s.bottom - s.top << "\" rx=\"" << s.radius << "\"" << rest << "/>\n";
    };
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 16 16\">\n"
        << "  <linearGradient id=\"tile\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"16\">\n"
        << "    <stop offset=\"0\" stop-color=\"" << Hex(TileColor(0)) << "\"/>\n"
        << "    <stop offset=\"1\" stop-color=\"" << Hex(TileColor(1)) << "\"/>\n"
        << "  </linearGradient>\n";
    rect(kTile, " fill=\"url(#tile)\"");
    out << "  <g fill=\"" << Hex(kShadow) << "\" opacity=\"" << kShadow.a << "\" transform=\"translate(" << kShadowOffset << " "
        << kShadowOffset << ")\">\n";
    for (const Shape& s : PiStrokes(true)) rect(s, "");
    out << "  </g>\n  <g fill=\"#ffffff\">\n";
    for (const Shape& s : PiStrokes(true)) rect(s, "");
    out << "  </g>\n</svg>\n";
    return out.str();
}

class Bytes {
public:
    void U8(uint8_t v) { data.push_back(v); }
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v)), U8(static_cast<uint8_t>(v >> 8)); }
    void U32(uint32_t v) { U16(static_cast<uint16_t>(v)), U16(static_cast<uint16_t>(v >> 16)); }
    void Pad4(size_t rowStart) {
        while ((data.size() - rowStart) % 4) U8(0);
    }
    std::vector<uint8_t> data;
};

void BitmapHeader(Bytes& out, int size, int bitCount, uint32_t imageBytes, uint32_t colors) {
    out.U32(40);
    out.U32(static_cast<uint32_t>(size));
    out.U32(static_cast<uint32_t>(size * 2));  // the colour bitmap and the mask, one above the other
    out.U16(1);
    out.U16(static_cast<uint16_t>(bitCount));
    out.U32(0);  // uncompressed
    out.U32(imageBytes);
    out.U32(0);
    out.U32(0);
    out.U32(colors);
    out.U32(0);
}

// The mask: a set bit is a transparent pixel. Rows bottom-up, each padded to 4 bytes.
void Mask(Bytes& out, const std::vector<Rgba>& pixels, int size) {
    for (int y = size - 1; y >= 0; --y) {
        size_t rowStart = out.data.size();
        for (int x = 0; x < size; x += 8) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8 && x + bit < size; ++bit)
                if (pixels[static_cast<size_t>(y * size + x + bit)].a < 0.5) bits |= static_cast<uint8_t>(0x80 >> bit);
            out.U8(bits);
        }
        out.Pad4(rowStart);
    }
}

uint32_t RowBytes(int size, int bitCount) { return static_cast<uint32_t>((size * bitCount + 31) / 32 * 4); }

std::vector<uint8_t> Image32(const std::vector<Rgba>& pixels, int size) {
    Bytes out;
    uint32_t bytes = RowBytes(size, 32) * static_cast<uint32_t>(size) + RowBytes(size, 1) * static_cast<uint32_t>(size);
    BitmapHeader(out, size, 32, bytes, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const Rgba& p = pixels[static_cast<size_t>(y * size + x)];
            out.U8(Byte(p.b)), out.U8(Byte(p.g)), out.U8(Byte(p.r)), out.U8(Byte(p.a));
        }
    Mask(out, pixels, size);
    return out.data;
}

// 256 colours, chosen by popularity among the opaque pixels (colour index 0 is left for the
// transparent ones, which the mask hides).
std::vector<uint8_t> Image8(const std::vector<Rgba>& pixels, int size) {
    using Color = std::array<int, 3>;
    std::map<int, std::pair<int, Color>> buckets;  // 5 bits a channel -> count, sum of colours
    auto colorOf = [](const Rgba& p) { return Color{Byte(p.r), Byte(p.g), Byte(p.b)}; };
    for (const Rgba& p : pixels) {
        if (p.a < 0.5) continue;
        Color c = colorOf(p);
        auto& [count, sum] = buckets[(c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3)];
        ++count;
        for (int i = 0; i < 3; ++i) sum[i] += c[static_cast<size_t>(i)];
    }
    std::vector<std::pair<int, Color>> popular;
    for (const auto& [key, bucket] : buckets) popular.push_back(bucket);
    std::stable_sort(popular.begin(), popular.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Color> palette{{0, 0, 0}};
    for (const auto& [count, sum] : popular) {
        if (palette.size() == 256) break;
        palette.push_back({sum[0] / count, sum[1] / count, sum[2] / count});
    }
    palette.resize(256, Color{0, 0, 0});

    auto nearest = [&](const Color& c) {
        int best = 1, bestDistance = INT32_MAX;
        for (int i = 1; i < 256; ++i) {
            const Color& q = palette[static_cast<size_t>(i)];
            int d = (c[0] - q[0]) * (c[0] - q[0]) + (c[1] - q[1]) * (c[1] - q[1]) + (c[2] - q[2]) * (c[2] - q[2]);
            if (d < bestDistance) best = i, bestDistance = d;
        }
        return static_cast<uint8_t>(best);
    };

    Bytes out;
    uint32_t bytes = RowBytes(size, 8) * static_cast<uint32_t>(size) + RowBytes(size, 1) * static_cast<uint32_t>(size);
    BitmapHeader(out, size, 8, bytes, 256);
    for (const Color& c : palette) out.U8(static_cast<uint8_t>(c[2])), out.U8(static_cast<uint8_t>(c[1])), out.U8(static_cast<uint8_t>(c[0])), out.U8(0);
    for (int y = size - 1; y >= 0; --y) {
        size_t rowStart = out.data.size();
        for (int x = 0; x < size; ++x) {
            const Rgba& p = pixels[static_cast<size_t>(y * size + x)];
            out.U8(p.a < 0.5 ? uint8_t{0} : nearest(colorOf(p)));
        }
        out.Pad4(rowStart);
    }
    Mask(out, pixels, size);
    return out.data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico [OUTPUT.svg]\n", argv[0]);
        return 2;
    }
    struct Entry {
        int size, bitCount;
    };
    const Entry entries[] = {{48, 8}, {32, 8}, {24, 8}, {16, 8}, {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};

    std::vector<std::vector<uint8_t>> images;
    for (const Entry& e : entries) {
        auto pixels = Render(e.size);
        images.push_back(e.bitCount == 8 ? Image8(pixels, e.size) : Image32(pixels, e.size));
    }

    Bytes out;
    out.U16(0);
    out.U16(1);  // an icon
    out.U16(static_cast<uint16_t>(std::size(entries)));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(std::size(entries));
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        out.U8(static_cast<uint8_t>(e.size == 256 ? 0 : e.size));  // 0 stands for 256
        out.U8(static_cast<uint8_t>(e.size == 256 ? 0 : e.size));
        out.U8(0);  // colour count: 0 for 256 colours and more
        out.U8(0);
        out.U16(1);  // planes
        out.U16(static_cast<uint16_t>(e.bitCount));
        out.U32(static_cast<uint32_t>(images[i].size()));
        out.U32(offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.data.insert(out.data.end(), image.begin(), image.end());

    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data.data()), static_cast<std::streamsize>(out.data.size()));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        std::ofstream svg(argv[2], std::ios::binary);
        svg << Svg();
        if (!svg) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
