// global_memory.cpp: GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFree and
// GlobalSize over a table of blocks.
#include "platform/kernel/global_memory.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/core/counters.h"
#include "platform/core/handles.h"
#include "platform/core/out_of_memory.h"

namespace kernel {
namespace {

// No text the layer carries comes near this; a runaway size is refused
// before the system is asked for it.
constexpr SIZE_T kMaxBlockBytes = SIZE_T(256) << 20;

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  SIZE_T size = 0;
  unsigned locks = 0;
  bool held = false;  // by the clipboard
};

core::HandleTable<Block>& blocks() {
  static core::HandleTable<Block>* t = [] {
    auto* made = new core::HandleTable<Block>(core::Kind::global_memory);
    core::register_live_counter(core::Kind::global_memory, [] { return blocks().live(); });
    return made;
  }();
  return *t;
}

Block* find(HGLOBAL memory) { return blocks().get(reinterpret_cast<uintptr_t>(memory)); }

}  // namespace

std::string_view global_bytes(HGLOBAL memory, bool& ok) {
  Block* b = find(memory);
  ok = b != nullptr;
  if (!b) return {};
  return {reinterpret_cast<const char*>(b->bytes.get()), b->size};
}

bool hold_global(HGLOBAL memory) {
  Block* b = find(memory);
  if (!b || b->held) return false;
  b->held = true;
  return true;
}

void free_held_global(HGLOBAL memory) { blocks().remove(reinterpret_cast<uintptr_t>(memory)); }

HGLOBAL global_from(std::string_view bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return nullptr;
  std::memcpy(find(memory)->bytes.get(), bytes.data(), bytes.size());
  return memory;
}

}  // namespace kernel

using kernel::Block;

// Every block starts zeroed, GMEM_ZEROINIT or not, so nothing of an earlier
// block is ever read through a new one.
HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  if (bytes == 0 || bytes > kernel::kMaxBlockBytes) return nullptr;
  return core::unless_out_of_memory(HGLOBAL(nullptr), [&]() -> HGLOBAL {
    auto block = std::make_unique<Block>();
    block->bytes.reset(new (std::nothrow) unsigned char[bytes]());
    if (!block->bytes) throw std::bad_alloc();
    block->size = bytes;
    return reinterpret_cast<HGLOBAL>(kernel::blocks().add(std::move(block)));
  });
}

LPVOID GlobalLock(HGLOBAL memory) {
  Block* b = kernel::find(memory);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  Block* b = kernel::find(memory);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  Block* b = kernel::find(memory);
  if (!b || b->held) return memory;
  kernel::blocks().remove(reinterpret_cast<uintptr_t>(memory));
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  Block* b = kernel::find(memory);
  return b ? b->size : 0;
}
