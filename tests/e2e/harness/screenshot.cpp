/*
 * Captures the root window of a test X server as an in-memory RGB image that tests can sample,
 * crop, save and read as text. Grab runs xwd and FromXwd decodes its output into rows of three
 * bytes a pixel, top row first. Pixel reads and Crop copies from that buffer. SavePng and Ocr hand
 * it to outside programs through temporary PPM files, and a failing program or a malformed dump
 * ends in std::runtime_error.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "tests/e2e/harness/harness.h"

#ifndef E2E_SCREENSHOT_DIR
#define E2E_SCREENSHOT_DIR "screenshots"
#endif

namespace e2e {
namespace {

// A file name no other test process or thread uses.
std::filesystem::path TempPath(const std::string& suffix) {
  // The process id separates processes and the atomic counter separates threads, giving names such
  // as e2e-4711-0.ppm. Nothing is created here.
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + suffix);
}

// Owns a temporary name, not an open file: whoever writes to the path creates the file, and
// leaving the scope removes it, also when an exception passes through.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::string& suffix) : path(TempPath(suffix)) {}
  ~TempFile() {
    // The overload taking an error code keeps the destructor from throwing while another exception
    // unwinds the stack.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

std::uint32_t Be32(const std::string& s, size_t at) {
  // Without the cast through unsigned char, a byte such as 0xff could be sign-extended and
  // overwrite the higher bytes in the OR.
  auto b = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// One channel of a true-colour pixel, scaled to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // An empty mask would otherwise give a shift by 32, which is undefined, and a division by zero
  // below.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t v = (pixel & mask) >> shift;
  const std::uint32_t max = (bits >= 32) ? 0xffffffffu : ((1u << bits) - 1);
  // For the green mask 0x07e0, shift is 5 and max is 63, so a raw 63 becomes 255 and a raw 32
  // becomes 129.
  return static_cast<std::uint8_t>(v * 255u / max);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  // Exactly '#', six hex digits and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return os << text;
}

// The XWD layout: a big-endian header of 25 words, the window name, the
// colour map (12 bytes an entry), then the pixels as the server keeps them.
Screenshot Screenshot::FromXwd(const std::string& xwd) {
  constexpr size_t kHeaderWords = 25;
  if (xwd.size() < kHeaderWords * 4) throw std::runtime_error("xwd: short header");
  std::uint32_t h[kHeaderWords];
  for (size_t i = 0; i < kHeaderWords; ++i) h[i] = Be32(xwd, i * 4);
  const std::uint32_t header_size = h[0], version = h[1], format = h[2], width = h[4], height = h[5], byte_order = h[7],
                      bits_per_pixel = h[11], bytes_per_line = h[12], red = h[14], green = h[15], blue = h[16],
                      ncolors = h[19];
  if (version != 7 || format != 2 /* ZPixmap */) throw std::runtime_error("xwd: unsupported format");
  if (bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)
    throw std::runtime_error("xwd: unsupported depth");
  // The size limit is tested before the product, so width * bytes cannot wrap. A row may be longer
  // than its pixels because of padding, but not shorter.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || bytes_per_line < width * (bits_per_pixel / 8))
    throw std::runtime_error("xwd: bad geometry");
  // Widened to size_t before adding, so large header values cannot wrap round and pass the length
  // check below.
  const size_t pixels_at = size_t{header_size} + size_t{ncolors} * 12;
  if (header_size < kHeaderWords * 4 || xwd.size() < pixels_at + size_t{bytes_per_line} * height)
    throw std::runtime_error("xwd: truncated image");

  Screenshot s;
  s.w_ = static_cast<int>(width);
  s.h_ = static_cast<int>(height);
  s.rgb_.resize(size_t{width} * height * 3);
  const size_t bytes = bits_per_pixel / 8;
  for (size_t y = 0; y < height; ++y) {
    // Rows are stepped by bytes_per_line, not by width * bytes, to skip any padding.
    const auto* row = reinterpret_cast<const unsigned char*>(xwd.data()) + pixels_at + y * bytes_per_line;
    for (size_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * bytes;
      std::uint32_t pixel = 0;
      for (size_t i = 0; i < bytes; ++i) {
        // Bytes 11 22 33 (hex) give 0x332211 when the least significant comes first, otherwise
        // 0x112233.
        const size_t shift = byte_order == 0 /* LSBFirst */ ? i * 8 : (bytes - 1 - i) * 8;
        pixel |= std::uint32_t{p[i]} << shift;
      }
      std::uint8_t* out = &s.rgb_[(y * width + x) * 3];
      out[0] = Channel(pixel, red);
      out[1] = Channel(pixel, green);
      out[2] = Channel(pixel, blue);
    }
  }
  return s;
}

Screenshot Screenshot::Grab(const XServer& x) {
  CommandResult r = RunCommand({"xwd", "-root", "-silent"}, {x.DisplayEnv()});
  if (!r.ok()) throw std::runtime_error("xwd failed: " + r.err);
  return FromXwd(r.out);
}

std::filesystem::path Screenshot::Dir() { return E2E_SCREENSHOT_DIR; }

Rgb Screenshot::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_)
    throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) + " is outside the screenshot");
  const std::uint8_t* p = &rgb_[(static_cast<size_t>(y) * w_ + x) * 3];
  return {p[0], p[1], p[2]};
}

// Takes y counted upwards from the bottom row: in an image 600 high, y 0 reads row 599.
Rgb Screenshot::PixelDesktop(int x, int y) const { return Pixel(x, h_ - 1 - y); }

Screenshot Screenshot::Crop(Rect r) const {
  const int x0 = std::clamp(r.x, 0, w_), y0 = std::clamp(r.y, 0, h_);
  // Using x0 and y0 as lower bounds keeps the size from going negative. On a wide enough image, x
  // -10 with w 30 gives columns 0 to 19; a rectangle wholly outside gives an empty image.
  const int x1 = std::clamp(r.x + r.w, x0, w_), y1 = std::clamp(r.y + r.h, y0, h_);
  Screenshot s;
  s.w_ = x1 - x0;
  s.h_ = y1 - y0;
  s.rgb_.reserve(static_cast<size_t>(s.w_) * s.h_ * 3);
  for (int y = y0; y < y1; ++y) {
    const auto row = rgb_.begin() + (static_cast<ptrdiff_t>(y) * w_ + x0) * 3;
    s.rgb_.insert(s.rgb_.end(), row, row + s.w_ * 3);
  }
  return s;
}

void Screenshot::WritePpm(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << w_ << " " << h_ << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb_.data()), static_cast<std::streamsize>(rgb_.size()));
  // A failed open leaves the stream in error, so this check covers that too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path Screenshot::SavePng(const std::filesystem::path& name) const {
  std::filesystem::path path = name.is_absolute() ? name : Dir() / name;
  // Appends instead of replacing, so "status.1" becomes "status.1.png".
  if (path.extension() != ".png") path += ".png";
  std::filesystem::create_directories(path.parent_path());
  TempFile ppm(".ppm");
  WritePpm(ppm.path);
  CommandResult r = RunCommand({"convert", ppm.path.string(), "png:" + path.string()});
  if (!r.ok()) throw std::runtime_error("convert failed: " + r.err);
  return path;
}

// Reads the region as a single line of text (--psm 7). An empty result means that nothing was
// recognised or that the region lies outside the image.
std::string Screenshot::Ocr(Rect region) const {
  const Screenshot part = Crop(region);
  if (part.w_ == 0 || part.h_ == 0) return {};
  TempFile ppm(".ppm"), png(".png");
  part.WritePpm(ppm.path);
  // Enlarged to give tesseract more pixels per letter: a band 28 pixels high becomes 112.
  CommandResult c = RunCommand({"convert", ppm.path.string(), "-resize", "400%", png.path.string()});
  if (!c.ok()) throw std::runtime_error("convert failed: " + c.err);
  // One thread each: tests run in parallel already.
  CommandResult t = RunCommand({"tesseract", png.path.string(), "stdout", "--psm", "7"}, {"OMP_THREAD_LIMIT=1"}, 30s);
  if (!t.ok()) throw std::runtime_error("tesseract failed: " + t.err);
  std::string text = t.out;
  // Surrounding blanks, line ends and form feeds are trimmed so that callers can compare the text
  // exactly.
  const auto first = text.find_first_not_of(" \t\r\n\f");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f");
  return text.substr(first, last - first + 1);
}

}  // namespace e2e
