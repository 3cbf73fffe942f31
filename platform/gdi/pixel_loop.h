// pixel_loop.h: the loops every raster operation runs over a row of pixels.
//
// An operation is written once, as a generic lambda over either one pixel
// (uint32_t) or four (Lanes); the loop feeds it four pixels at a time and the
// rest one by one. Four lanes fit the baseline vector registers of every
// 64-bit target, so the compiler emits vector code without special flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gdi::detail {

typedef uint32_t Lanes __attribute__((vector_size(16)));

inline Lanes load(const uint32_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
typedef uint8_t Bytes __attribute__((vector_size(4)));
// Four bytes widened to four lanes.
inline Lanes load_widened(const uint8_t* p) {
  Bytes b;
  std::memcpy(&b, p, sizeof b);
  return __builtin_convertvector(b, Lanes);
}
inline void store(uint32_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
inline Lanes splat(uint32_t x) { return Lanes{x, x, x, x}; }

// x in the shape of the sample: one pixel or four lanes.
inline uint32_t like(uint32_t, uint32_t x) { return x; }
inline Lanes like(Lanes, uint32_t x) { return splat(x); }

// All ones where a == b, else zero, for one pixel or four.
inline uint32_t equal_mask(uint32_t a, uint32_t b) { return 0u - uint32_t(a == b); }
inline Lanes equal_mask(Lanes a, Lanes b) { return (Lanes)(a == b); }
inline uint32_t nonzero_mask(uint32_t a) { return 0u - uint32_t(a != 0); }
inline Lanes nonzero_mask(Lanes a) { return (Lanes)(a != splat(0)); }

// OR of the four lanes.
inline uint32_t fold(Lanes v) { return v[0] | v[1] | v[2] | v[3]; }

// dst[i] = op(src[i], dst[i]) for i in [0, n); returns the OR of old ^ new,
// which tells whether anything (and whether any alpha) changed. backwards
// walks from the end, for a copy within one row towards the right.
template <class Op>
uint32_t run_row(uint32_t* dst, const uint32_t* src, ptrdiff_t n, bool backwards, Op op) {
  Lanes diff4 = splat(0);
  uint32_t diff = 0;
  if (!backwards) {
    ptrdiff_t i = 0;
    for (; i + 4 <= n; i += 4) {
      Lanes old = load(dst + i), now = op(load(src + i), old);
      diff4 |= old ^ now;
      store(dst + i, now);
    }
    for (; i < n; ++i) {
      uint32_t old = dst[i], now = op(src[i], old);
      diff |= old ^ now;
      dst[i] = now;
    }
  } else {
    ptrdiff_t i = n;
    for (; i >= 4; i -= 4) {
      Lanes old = load(dst + i - 4), now = op(load(src + i - 4), old);
      diff4 |= old ^ now;
      store(dst + i - 4, now);
    }
    for (; i > 0; --i) {
      uint32_t old = dst[i - 1], now = op(src[i - 1], old);
      diff |= old ^ now;
      dst[i - 1] = now;
    }
  }
  return diff | fold(diff4);
}

// dst[i] = op(dst[i]) for operations without a source.
template <class Op>
uint32_t run_row(uint32_t* dst, ptrdiff_t n, Op op) {
  Lanes diff4 = splat(0);
  uint32_t diff = 0;
  ptrdiff_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes old = load(dst + i), now = op(old);
    diff4 |= old ^ now;
    store(dst + i, now);
  }
  for (; i < n; ++i) {
    uint32_t old = dst[i], now = op(old);
    diff |= old ^ now;
    dst[i] = now;
  }
  return diff | fold(diff4);
}

}  // namespace gdi::detail
