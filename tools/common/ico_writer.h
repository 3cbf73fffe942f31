// ico_writer.h: the 16-colour palette and the .ico encoder shared by the
// generators of the eye-set pictures. A picture is 32 by 32 palette indices,
// kNone where the background shows through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ico_writer {

constexpr int kSize = 32;

// Indices into the classic 16-colour palette below.
enum Colour : uint8_t {
  kBlack = 0,
  kMaroon = 1,
  kGreen = 2,
  kOlive = 3,
  kNavy = 4,
  kPurple = 5,
  kTeal = 6,
  kSilver = 7,
  kGrey = 8,
  kRed = 9,
  kLime = 10,
  kYellow = 11,
  kBlue = 12,
  kFuchsia = 13,
  kAqua = 14,
  kWhite = 15,
  kNone = 255,
};

inline const uint8_t kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

using Picture = std::vector<uint8_t>;

inline Picture blank() { return Picture(kSize * kSize, kNone); }

inline void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// One 32 by 32, 16-colour image with its AND mask.
inline std::vector<uint8_t> encode_ico(const Picture& px) {
  const uint32_t xor_stride = kSize / 2, and_stride = 4;
  const uint32_t image_size = 40 + 16 * 4 + xor_stride * kSize + and_stride * kSize;
  std::vector<uint8_t> out;
  // The file's directory: one 32 by 32, 16-colour image.
  put16(out, 0), put16(out, 1), put16(out, 1);
  out.push_back(kSize), out.push_back(kSize), out.push_back(16), out.push_back(0);
  put16(out, 1), put16(out, 4), put32(out, image_size), put32(out, 22);
  // The image: an info header whose height counts both masks.
  put32(out, 40), put32(out, kSize), put32(out, kSize * 2), put16(out, 1), put16(out, 4);
  put32(out, 0), put32(out, xor_stride * kSize + and_stride * kSize);
  put32(out, 0), put32(out, 0), put32(out, 16), put32(out, 0);
  for (const auto& c : kPalette)
    out.push_back(c[2]), out.push_back(c[1]), out.push_back(c[0]), out.push_back(0);
  // Rows are stored bottom up. Transparent pixels have colour 0 in the XOR
  // image and 1 in the AND mask, so the screen shows through unchanged.
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 2) {
      uint8_t a = px[y * kSize + x], b = px[y * kSize + x + 1];
      out.push_back(uint8_t(((a == kNone ? 0 : a) << 4) | (b == kNone ? 0 : b)));
    }
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 8) {
      uint8_t bits = 0;
      for (int i = 0; i < 8; ++i)
        if (px[y * kSize + x + i] == kNone) bits |= uint8_t(0x80 >> i);
      out.push_back(bits);
    }
  return out;
}

// Writes one picture as an .ico file; false when it could not be written.
inline bool write_ico(const std::string& path, const Picture& px) {
  std::vector<uint8_t> ico = encode_ico(px);
  FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
  if (file && std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace ico_writer
