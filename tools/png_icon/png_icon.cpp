// png_icon: writes the program's face as a desktop icon: the 32 by 32 image
// of an .ico file, enlarged pixel for pixel (each pixel a SIZE/32 square, no
// smoothing) and saved as an RGBA PNG whose transparent pixels are those the
// icon's mask leaves out.
//
// Usage: png_icon INPUT.ico SIZE OUTPUT.png     (SIZE a multiple of 32)
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

// The 32 by 32 image of the file as RGBA rows, top row first; false with a
// reason when there is none or it is not one this tool reads (paletted 1, 4
// or 8 bits, or 24 or 32 bits, each with its AND mask).
bool decode(const std::vector<uint8_t>& b, std::vector<uint8_t>& rgba, std::string& error) {
  if (b.size() < 6 || le(b, 0, 2) != 0 || le(b, 2, 2) != 1) return error = "not an icon", false;
  const size_t count = le(b, 4, 2);
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    if (entry + 16 > b.size()) break;
    if (b[entry] != kSize || b[entry + 1] != kSize) continue;
    const size_t size = le(b, entry + 8, 4), at = le(b, entry + 12, 4);
    if (at > b.size() || size > b.size() - at || size < 40) return error = "bad image", false;
    const size_t header = le(b, at, 4);
    const int bits = int(le(b, at + 14, 2));
    if (header < 40 || le(b, at + 4, 4) != kSize || le(b, at + 8, 4) != 2 * kSize ||
        le(b, at + 16, 4))
      return error = "unsupported image header", false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
      return error = "unsupported bit depth", false;
    size_t colours = bits <= 8 ? le(b, at + 32, 4) : 0;
    if (bits <= 8 && colours == 0) colours = size_t(1) << bits;
    const size_t palette = at + header;
    const size_t pixels = palette + 4 * colours;
    const size_t stride = ((size_t(kSize) * size_t(bits) + 31) / 32) * 4;
    const size_t mask = pixels + stride * kSize;
    const size_t mask_stride = 4;
    if (mask + mask_stride * kSize > at + size) return error = "truncated image", false;
    rgba.assign(size_t(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
      const size_t row = pixels + stride * size_t(kSize - 1 - y);  // stored bottom up
      const size_t mrow = mask + mask_stride * size_t(kSize - 1 - y);
      for (int x = 0; x < kSize; ++x) {
        uint8_t* out = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
        const bool transparent = (b[mrow + size_t(x) / 8] >> (7 - x % 8)) & 1;
        uint32_t r, g, bl, a = 255;
        if (bits <= 8) {
          const size_t bit = size_t(x) * size_t(bits);
          const uint32_t index =
              (b[row + bit / 8] >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1);
          if (index >= colours) return error = "colour outside the palette", false;
          bl = b[palette + 4 * index], g = b[palette + 4 * index + 1],
          r = b[palette + 4 * index + 2];
        } else {
          const size_t p = row + size_t(x) * size_t(bits / 8);
          bl = b[p], g = b[p + 1], r = b[p + 2];
          if (bits == 32) a = b[p + 3];
        }
        if (transparent) a = 0;
        out[0] = uint8_t(r), out[1] = uint8_t(g), out[2] = uint8_t(bl), out[3] = uint8_t(a);
      }
    }
    return true;
  }
  return error = "no 32x32 image", false;
}

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int scale) {
  const int side = kSize * scale;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(size_t(side) * 4);
  auto fail = [&] {
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    std::fclose(file);
    std::remove(path.c_str());
    return false;
  };
  if (!png || !info) return fail();
  // libpng reports its errors by jumping back here; nothing below it owns
  // anything that a jump would leak.
  if (setjmp(png_jmpbuf(png))) return fail();
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint8_t* from = &rgba[(size_t(y / scale) * kSize + size_t(x / scale)) * 4];
      std::copy(from, from + 4, &row[size_t(x) * 4]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: png_icon INPUT.ico SIZE OUTPUT.png\n");
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  if (*end || size < kSize || size > 1024 || size % kSize != 0) {
    std::fprintf(stderr, "png_icon: SIZE must be a multiple of %d up to 1024\n", kSize);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<uint8_t> rgba;
  std::string error;
  if (!in.good() && !in.eof()) error = "cannot read";
  if (!error.empty() || !decode(bytes, rgba, error)) {
    std::fprintf(stderr, "png_icon: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!write_png(argv[3], rgba, int(size / kSize))) {
    std::fprintf(stderr, "png_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
