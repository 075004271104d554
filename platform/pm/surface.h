// The pixels of one top-level window.
//
// A surface is an RGB image with its origin at the lower-left corner (y grows
// upwards, as in every coordinate the program uses); it is stored top row
// first, as displays take their images.  Its pixels are the display's: on a
// scaled display (Scale() > 1) each of the program's pixels is Scale() x
// Scale() of them, and the drawing code maps the program's coordinates.
// Workers draw into it from their own threads through presentation spaces;
// the display driver reads it to present it.  Every access takes the surface's mutex.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace pm {

// 0x00RRGGBB
using Rgb = std::uint32_t;

constexpr Rgb MakeRgb(int r, int g, int b) { return (Rgb(r & 0xFF) << 16) | (Rgb(g & 0xFF) << 8) | Rgb(b & 0xFF); }
constexpr int RedOf(Rgb c) { return int((c >> 16) & 0xFF); }
constexpr int GreenOf(Rgb c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(Rgb c) { return int(c & 0xFF); }

// A clip rectangle in surface pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const {
        PixelRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
        if (r.Empty()) r = PixelRect{};
        return r;
    }
    PixelRect Union(const PixelRect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return PixelRect{x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
    }
};

class Surface {
public:
    Surface() = default;
    // width and height in the surface's own (display) pixels.
    Surface(int width, int height, Rgb fill = 0, int scale = 1) : scale_(scale < 1 ? 1 : scale) {
        ResizeLocked(width, height, fill);
    }

    std::mutex& Mutex() const { return mutex_; }
    // Display pixels per program pixel, in each direction; fixed for the
    // surface's life, so it needs no lock.
    int Scale() const { return scale_; }

    // The *Locked calls expect the caller to hold Mutex().
    int WidthLocked() const { return width_; }
    int HeightLocked() const { return height_; }

    // Resizes keeping the lower-left part of the old picture in place.
    void ResizeLocked(int width, int height, Rgb fill = 0) {
        if (width < 0) width = 0;
        if (height < 0) height = 0;
        std::vector<Rgb> next(std::size_t(width) * std::size_t(height), fill);
        for (int y = 0; y < height && y < height_; ++y)
            for (int x = 0; x < width && x < width_; ++x)
                next[std::size_t(height - 1 - y) * width + x] = pixels_[Index(x, y)];
        pixels_.swap(next);
        width_ = width;
        height_ = height;
    }

    Rgb GetLocked(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return pixels_[Index(x, y)];
    }
    void SetLocked(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        pixels_[Index(x, y)] = c;
    }
    // Row y (counted from the bottom, as everywhere), x = 0 first; y must be
    // inside the surface.
    Rgb* RowLocked(int y) { return pixels_.data() + Index(0, y); }
    const Rgb* RowLocked(int y) const { return pixels_.data() + Index(0, y); }
    // Fills the rectangle (already clipped by the caller or not) with c.
    void FillLocked(PixelRect r, Rgb c) {
        r = r.Intersect(PixelRect{0, 0, width_, height_});
        for (int y = r.y0; y < r.y1; ++y) {
            Rgb* row = RowLocked(y);
            for (int x = r.x0; x < r.x1; ++x) row[x] = c;
        }
    }
    // Blends c over the pixel with coverage 0..255 (for anti-aliased text).
    void BlendLocked(int x, int y, Rgb c, int coverage) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
        Rgb& p = pixels_[Index(x, y)];
        if (coverage >= 255) {
            p = c;
            return;
        }
        auto mix = [coverage](int a, int b) { return (a * (255 - coverage) + b * coverage + 127) / 255; };
        p = MakeRgb(mix(RedOf(p), RedOf(c)), mix(GreenOf(p), GreenOf(c)), mix(BlueOf(p), BlueOf(c)));
    }

    // Row-major, TOP row first: the order of a display's images, so a driver
    // can hand rows to the display as they are.  Each pixel is 0x00RRGGBB,
    // the layout of a 24-bit true-colour display's 32-bit pixels.
    const std::vector<Rgb>& PixelsLocked() const { return pixels_; }

private:
    std::size_t Index(int x, int y) const {
        return std::size_t(height_ - 1 - y) * std::size_t(width_) + std::size_t(x);
    }

    mutable std::mutex mutex_;
    int scale_ = 1;
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

}  // namespace pm
