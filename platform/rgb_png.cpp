/*
 * Packs a frame into a PNG held in memory and writes it out in one go, and reads such a file back.
 * The writer turns pixels into rows of a filter byte plus RGB triples, deflates them with zlib and
 * wraps the result in checksummed chunks. The reader walks the chunks, gathers size and packed
 * data, then inflates and unpacks the rows. Both report failure by returning false.
 */
#include "platform/rgb_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace pc {

namespace {

constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
  return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 |
         uint32_t(in[at + 3]);
}

// The checksum covers type and data but not the length, so start is taken after the length is
// written. A 13-byte IHDR thus takes 25 bytes in the file.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, uint32_t(crc32(0L, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

bool writeRgbPng(const RgbFrame& f, const std::string& path) {
  if (f.width <= 0 || f.height <= 0 || f.pixels.size() != size_t(f.width) * size_t(f.height))
    return false;
  std::vector<uint8_t> raw;
  raw.reserve(size_t(f.height) * (size_t(f.width) * 3 + 1));
  for (int y = 0; y < f.height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < f.width; ++x) {
      const uint32_t rgb = f.at(x, y);
      raw.push_back(uint8_t(rgb >> 16));
      raw.push_back(uint8_t(rgb >> 8));
      raw.push_back(uint8_t(rgb));
    }
  }
  // compressBound gives the worst case; compress2 then puts the true length in packedSize, and the
  // buffer is cut to it.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> file(std::begin(signature), std::end(signature));
  std::vector<uint8_t> header;
  put32(header, uint32_t(f.width));
  put32(header, uint32_t(f.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", packed);
  chunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  // Flushing first brings out late write errors; a path that could not be opened also ends in
  // false here.
  return bool(out.flush());
}

bool readRgbPng(const std::string& path, RgbFrame& f) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 8 || !std::equal(std::begin(signature), std::end(signature), file.begin()))
    return false;
  int width = 0, height = 0;
  std::vector<uint8_t> packed;
  // Each step needs room for the 12 bytes of length, type and checksum. With a 13-byte IHDR at 8,
  // the next chunk starts at 33.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = get32(file, at);
    if (at + 12 + length > file.size()) return false;
    const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
    const size_t data = at + 8;
    if (type == "IHDR") {
      if (length != 13 || file[data + 8] != 8 || file[data + 9] != 2 || file[data + 12] != 0)
        return false;
      width = int(get32(file, data));
      height = int(get32(file, data + 4));
    } else if (type == "IDAT") {
      // Image data may be split over several IDAT chunks; joined in file order they form one zlib
      // stream.
      packed.insert(packed.end(), file.begin() + long(data), file.begin() + long(data + length));
    }
    at += 12 + length;
  }
  // Zero here also means that no IHDR was found; the upper limit bounds the allocations below.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
  const size_t stride = size_t(width) * 3 + 1;
  std::vector<uint8_t> raw(stride * size_t(height));
  uLongf rawSize = uLongf(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return false;
  f.width = width;
  f.height = height;
  f.pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &raw[size_t(y) * stride];
    if (row[0] != 0) return false;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + 1 + size_t(x) * 3;
      f.pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  return true;
}

}  // namespace pc
