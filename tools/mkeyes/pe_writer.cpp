// pe_writer.cpp: the layout of a resource-only library, written byte by byte.
//
// File layout: DOS header, PE headers and the section table in the first
// 0x200 bytes; then the .rsrc section (at RVA 0x1000): the resource tree's
// directories (types, names, languages), its data entries, and the data.
#include "tools/mkeyes/pe_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace mkeyes {
namespace {

constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kPeOffset = 0x40;
constexpr uint16_t kLanguage = 0x0409;
constexpr uint16_t kRtIcon = 3, kRtGroupIcon = 14;

uint32_t align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

class Bytes {
 public:
  std::vector<uint8_t> data;
  void u8(uint8_t v) { data.push_back(v); }
  void u16(uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); }
  void u32(uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); }
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = uint8_t(v >> (8 * i));
  }
  void pad_to(size_t size) { data.resize(std::max(data.size(), size), 0); }
  void bytes(const uint8_t* p, size_t n) { data.insert(data.end(), p, p + n); }
};

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t rd32(const uint8_t* p) { return rd16(p) | (uint32_t(rd16(p + 2)) << 16); }

struct Image {
  const uint8_t* entry;  // its 16-byte entry in the .ico directory
  const uint8_t* data;
  uint32_t size;
};

bool read_ico(const IconFile& file, std::vector<Image>& images, std::string& error) {
  const std::vector<uint8_t>& b = file.bytes;
  std::string what = "icon " + std::to_string(file.id) + ": ";
  if (b.size() < 6 || rd16(b.data()) != 0 || rd16(b.data() + 2) != 1) {
    error = what + "not an .ico file";
    return false;
  }
  size_t count = rd16(b.data() + 4);
  if (count == 0 || count > 255 || 6 + count * 16 > b.size()) {
    error = what + "bad image count";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = b.data() + 6 + i * 16;
    uint32_t size = rd32(e + 8), offset = rd32(e + 12);
    if (size == 0 || offset > b.size() || size > b.size() - offset) {
      error = what + "image " + std::to_string(i) + " lies outside the file";
      return false;
    }
    images.push_back({e, b.data() + offset, size});
  }
  return true;
}

// The standard image checksum: 16-bit words summed with end-around carry,
// the checksum field counted as 0, plus the file's length.
uint32_t checksum(const std::vector<uint8_t>& file, size_t field) {
  uint64_t sum = 0;
  for (size_t i = 0; i + 1 < file.size() + 1; i += 2) {
    if (i == field || i == field + 2) continue;
    uint32_t word = file[i] | (i + 1 < file.size() ? file[i + 1] << 8 : 0);
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return uint32_t(sum + file.size());
}

}  // namespace

bool build_module(const std::vector<IconFile>& icons, std::vector<uint8_t>& module,
                  std::string& error, bool wide) {
  // Gather the images; icon resources are numbered 1, 2, ... across groups.
  std::map<uint16_t, std::vector<Image>> groups;
  for (const IconFile& file : icons) {
    if (file.id == 0) {
      error = "icon numbers run from 1 to 65535";
      return false;
    }
    if (groups.count(file.id)) {
      error = "icon " + std::to_string(file.id) + " given twice";
      return false;
    }
    if (!read_ico(file, groups[file.id], error)) return false;
  }
  size_t image_count = 0;
  for (auto& [id, images] : groups) image_count += images.size();
  if (image_count > 0xFFFF) {
    error = "too many images";
    return false;
  }

  // The resource tree. Directory: 16 bytes and 8 per entry; data entry: 16.
  // Types ascending (icons 3, groups 14), names ascending within each.
  const uint32_t root = 0, root_size = 16 + 2 * 8;
  const uint32_t icon_dir = root + root_size, icon_dir_size = 16 + 8 * uint32_t(image_count);
  const uint32_t group_dir = icon_dir + icon_dir_size;
  const uint32_t group_dir_size = 16 + 8 * uint32_t(groups.size());
  const uint32_t languages = group_dir + group_dir_size;
  const uint32_t leaf_count = uint32_t(image_count + groups.size());
  const uint32_t entries = languages + leaf_count * (16 + 8);
  uint32_t data_at = entries + leaf_count * 16;

  Bytes tree;
  auto directory = [&](uint16_t id_entries) {
    tree.u32(0), tree.u32(0), tree.u16(4), tree.u16(0), tree.u16(0), tree.u16(id_entries);
  };
  directory(2);
  tree.u32(kRtIcon), tree.u32(0x80000000u | icon_dir);
  tree.u32(kRtGroupIcon), tree.u32(0x80000000u | group_dir);
  directory(uint16_t(image_count));
  for (uint32_t i = 0; i < image_count; ++i)
    tree.u32(i + 1), tree.u32(0x80000000u | (languages + i * 24));
  directory(uint16_t(groups.size()));
  uint32_t g = 0;
  for (auto& [id, images] : groups)
    tree.u32(id), tree.u32(0x80000000u | (languages + uint32_t(image_count + g++) * 24));
  for (uint32_t i = 0; i < leaf_count; ++i) {
    directory(1);
    tree.u32(kLanguage), tree.u32(entries + i * 16);
  }

  // The data: each icon image as stored, then each group's directory.
  Bytes data;
  std::vector<std::pair<uint32_t, uint32_t>> leaves;  // offset in tree, size
  auto add_data = [&](const uint8_t* p, size_t n) {
    data_at = align(data_at, 8);
    data.pad_to(data_at - entries - leaf_count * 16);
    leaves.push_back({data_at, uint32_t(n)});
    data.bytes(p, n);
    data_at += uint32_t(n);
  };
  for (auto& [id, images] : groups)
    for (const Image& image : images) add_data(image.data, image.size);
  uint16_t next_icon = 1;
  for (auto& [id, images] : groups) {
    Bytes grp;
    grp.u16(0), grp.u16(1), grp.u16(uint16_t(images.size()));
    for (const Image& image : images) {
      // width, height, colours, reserved, planes, bits, bytes: as in the file.
      grp.bytes(image.entry, 4);
      grp.u16(rd16(image.entry + 4)), grp.u16(rd16(image.entry + 6));
      grp.u32(image.size), grp.u16(next_icon++);
    }
    add_data(grp.data.data(), grp.data.size());
  }
  for (auto& [offset, size] : leaves)
    tree.u32(kSectionRva + offset), tree.u32(size), tree.u32(0), tree.u32(0);
  tree.bytes(data.data.data(), data.data.size());
  const uint32_t section_size = uint32_t(tree.data.size());
  const uint32_t raw_size = align(section_size, kFileAlignment);
  tree.pad_to(raw_size);

  // Headers.
  Bytes out;
  out.u16(0x5A4D), out.u16(0x90), out.u16(3), out.u16(0), out.u16(4), out.u16(0), out.u16(0xFFFF),
      out.u16(0), out.u16(0xB8);
  out.pad_to(0x3C);
  out.u32(kPeOffset);
  out.pad_to(kPeOffset);
  out.u32(0x00004550);  // "PE\0\0"
  // COFF header: no symbols; an executable image that is a DLL, for i386
  // (PE32) or x86-64 (PE32+).
  out.u16(wide ? 0x8664 : 0x014C), out.u16(1), out.u32(0), out.u32(0), out.u32(0);
  out.u16(wide ? 240 : 224), out.u16(wide ? 0x2022 : 0x2102);
  const size_t optional = out.data.size();
  out.u16(wide ? 0x020B : 0x010B), out.u8(1), out.u8(0);  // magic, linker version
  out.u32(0), out.u32(raw_size), out.u32(0);              // sizes of code, data, bss
  out.u32(0), out.u32(kSectionRva);                       // entry (none), code base
  if (wide) {
    out.u32(0x80000000u), out.u32(0x1);  // image base 0x180000000
  } else {
    out.u32(kSectionRva), out.u32(0x10000000);  // data base, image base
  }
  out.u32(kSectionAlignment), out.u32(kFileAlignment);
  out.u16(4), out.u16(0), out.u16(0), out.u16(0), out.u16(4), out.u16(0);  // versions
  out.u32(0);                                                              // reserved
  out.u32(kSectionRva + align(section_size, kSectionAlignment));           // image size
  out.u32(kFileAlignment);                                                 // headers size
  out.u32(0);                                                              // checksum, below
  out.u16(2), out.u16(0);  // subsystem: GUI; DLL flags
  // Stack and heap, reserved and committed: 64-bit fields in PE32+.
  for (uint32_t v : {0x100000u, 0x1000u, 0x100000u, 0x1000u}) {
    out.u32(v);
    if (wide) out.u32(0);
  }
  out.u32(0), out.u32(16);  // loader flags, directory count
  for (int i = 0; i < 16; ++i) {
    if (i == 2)
      out.u32(kSectionRva), out.u32(section_size);
    else
      out.u32(0), out.u32(0);
  }
  const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
  out.bytes(reinterpret_cast<const uint8_t*>(name), 8);
  out.u32(section_size), out.u32(kSectionRva), out.u32(raw_size), out.u32(kFileAlignment);
  out.u32(0), out.u32(0), out.u16(0), out.u16(0);
  out.u32(0x40000040);  // initialised data, readable
  out.pad_to(kFileAlignment);
  out.bytes(tree.data.data(), tree.data.size());

  const size_t checksum_field = optional + 64;
  out.put32(checksum_field, checksum(out.data, checksum_field));
  module = std::move(out.data);
  return true;
}

bool write_module(const std::string& path, const std::vector<IconFile>& icons, std::string& error,
                  bool wide) {
  std::vector<uint8_t> module;
  if (!build_module(icons, module, error, wide)) return false;
  std::string temporary = path + ".tmp" + std::to_string(getpid());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < module.size()) {
    ssize_t n = write(fd, module.data() + done, module.size() - done);
    if (n <= 0) ok = false;
    done += n > 0 ? size_t(n) : 0;
  }
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    if (fd >= 0) unlink(temporary.c_str());
    error = "cannot write " + path;
  }
  return ok;
}

}  // namespace mkeyes
