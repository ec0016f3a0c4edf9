#pragma once
// Files and devices by DOS name. Drive C: is a host folder (or, without one,
// the in-memory files of DosDrive). A name may carry "C:" and a path of
// backslash-separated parts; names compare without regard to case. A part that
// is empty, "." or "..", or holds a character DOS does not allow in names,
// makes the name not found, so no name can reach outside the drive.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_pc.h"

namespace dospc {

enum class OpenKind { NotFound, File, Device };

// Function 3Dh as far as existence goes: can the name be opened?
// The device EMMXXXX0 exists while the EMS driver is installed; NUL always.
OpenKind dosOpenKind(const DosPc& pc, std::string_view name);

// The whole file (nothing for a device or a missing file).
std::optional<std::vector<uint8_t>> dosReadFile(const DosPc& pc, std::string_view name);
// Function 41h. False when there is no such file.
bool dosDeleteFile(DosPc& pc, std::string_view name);
// Creates or replaces a file in the root of the drive; false on failure.
bool dosWriteFile(DosPc& pc, std::string_view name, const std::vector<uint8_t>& data);

// The upper-case parts of a DOS path, or nothing when the name is not allowed.
std::optional<std::vector<std::string>> dosPathParts(std::string_view name);

}  // namespace dospc
