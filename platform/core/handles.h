// handles.h: the tables behind every handle the layer gives out.
//
// A handle is a small number: a slot index with a generation count, so a
// handle that was released (or never existed) is refused instead of reaching
// another object that reused its slot. Every table counts its live objects,
// which tests read through diag.h to show that nothing leaks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

// Which table a handle belongs to. The value is kept in the handle's top bits,
// so a handle of one kind is never mistaken for another.
enum class Kind : uint32_t {
  window = 1,
  icon,
  cursor,
  dc,
  brush,
  pen,
  bitmap,
  font,
  menu,
  module,
  timer,
  global_memory,
  count_
};

template <class T>
class HandleTable {
 public:
  explicit HandleTable(Kind kind) : kind_(static_cast<uint32_t>(kind)) {}

  // Returns a non-zero handle value, always above 32 and below 2^31, or 0
  // when the table is full.
  uintptr_t add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() > kMaxIndex) return 0;  // table full
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    slot.object = std::move(object);
    ++live_;
    return encode(index, slot.generation);
  }

  T* get(uintptr_t handle) const {
    uint32_t index, generation;
    if (!decode(handle, index, generation)) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.object.get() : nullptr;
  }

  // Releases the object; false when the handle is not live.
  bool remove(uintptr_t handle) {
    uint32_t index, generation;
    if (!decode(handle, index, generation)) return false;
    Slot& slot = slots_[index];
    if (slot.generation != generation || !slot.object) return false;
    slot.object.reset();
    free_.push_back(index);
    --live_;
    return true;
  }

  size_t live() const { return live_; }

  // Calls f(handle, object) for every live object.
  template <class F>
  void for_each(F&& f) const {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].object) f(encode(i, slots_[i].generation), *slots_[i].object);
  }

 private:
  // Layout: kind in bits 27..30, generation in bits 16..26, index + 33 in 0..15.
  static constexpr uint32_t kGenerationMask = 0x7FF;
  static constexpr uint32_t kMaxIndex = 0xFFFF - 33;

  uintptr_t encode(uint32_t index, uint32_t generation) const {
    return (uintptr_t(kind_) << 27) | (uintptr_t(generation) << 16) | uintptr_t(index + 33);
  }
  bool decode(uintptr_t handle, uint32_t& index, uint32_t& generation) const {
    if ((handle >> 27) != kind_) return false;
    uint32_t low = handle & 0xFFFF;
    if (low < 33) return false;
    index = low - 33;
    generation = (handle >> 16) & kGenerationMask;
    return index < slots_.size();
  }

  struct Slot {
    std::unique_ptr<T> object;
    uint32_t generation = 0;
  };
  uint32_t kind_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace core
