#pragma once
// The machine image: one file holding a whole simulated PC.
//
// Format, version 1 (all numbers little-endian):
//
//   offset  size      contents
//   0       8         magic "DOSPCIMG"
//   8       4         format version, 1
//   12      1         machine type, 'I' or 'N'
//   13      1         flags: bit 0 EMS driver installed, bit 1 interrupts enabled
//   14      1         mask register of the first interrupt controller
//   15      1         mask register of the second interrupt controller
//   16      2         EMS pages on the board
//   18      1         status that EMS function 4Dh answers with (0: it works)
//   19      1         0
//   20      2         segment for which DOS function 49h fails (0: none)
//   22      2         block segment of the running batch file (0: none)
//   24      2         number h of EMS handles (at most 255)
//   26      2         length L of the drive folder name
//   28      L         drive folder standing for C:, UTF-8; relative to the image's folder
//   28+L    5*h       EMS handles: handle word, page-count word, 1 when its free fails
//   ...     1024      the vector table as it was at boot
//   ...     1048576   the 1 MiB of memory
//   ...     4         CRC-32 (as zlib computes it) of every byte before it
//
// Loading checks the magic, the version, the exact length and the checksum,
// and reads no more than that length and one byte (so endless input ends);
// it refuses a folder. Saving goes through the whole-file writer: a temporary
// file beside the image takes the image's name only once it is complete, so a
// failed save leaves the old image as it was.
//
// A path that is a symbolic link stands for the file it names: that file is
// read and replaced (the link stays a link), and drive C: is beside it.
// Saving refuses anything that is not an ordinary file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_pc.h"

namespace dospc {

constexpr char kImageMagic[8] = {'D', 'O', 'S', 'P', 'C', 'I', 'M', 'G'};
constexpr uint32_t kImageVersion = 1;

std::vector<uint8_t> encodeImage(const DosPc& pc);
// Empty when the bytes are a good image (then `pc` holds it), else the reason.
std::string decodeImage(const std::vector<uint8_t>& bytes, DosPc& pc);

// The real file of an image path: symbolic links followed. `problem` (one
// line, without the path) is set for a link that cannot be followed and for a
// path that exists but is no ordinary file; a file that does not exist yet is
// no problem.
struct ImageFile {
  std::filesystem::path real;
  std::string problem;
};
ImageFile resolveImageFile(const std::filesystem::path& file);

// Both return "" on success, else a one-line reason naming the file. The
// drive folder is resolved against the real image's folder when loading.
std::string loadImage(const std::filesystem::path& file, DosPc& pc);
std::string saveImage(const DosPc& pc, const std::filesystem::path& file);

uint32_t crc32Of(const uint8_t* data, size_t size);

}  // namespace dospc
