/*
 * Builds a zip in memory as one string: each entry's local header, name and bytes go straight into
 * the archive, while its directory record collects in a second string. That string is appended
 * after the last entry, followed by an end record telling its size and start. Names, flags and
 * bytes are taken as given, with no check, and every number is written low byte first.
 */
#include "stored_zip.h"

#include <array>
#include <cstdint>

namespace fixtures {
namespace {

uint32_t crc32Of(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) {
    // The cast keeps a byte such as 0x81 from being sign-extended into the upper bits of the sum.
    crc ^= static_cast<unsigned char>(c);
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

void little16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void little32(std::string& out, uint32_t value) {
  little16(out, value & 0xFFFF);
  little16(out, value >> 16);
}

}  // namespace

std::string storedZip(const std::vector<storedEntry>& entries) {
  constexpr uint32_t version = 20;
  constexpr uint32_t madeOnUnix = (3U << 8) | version;
  constexpr uint32_t utf8Bit = 1U << 11;
  constexpr uint32_t dosTime = 0;
  constexpr uint32_t dosDate = 0x21;  // 1980-01-01
  std::string zip;
  std::string directory;
  for (const storedEntry& entry : entries) {
    // Taken before the local header is written, as the directory record must point at that
    // header's first byte.
    const auto offset = static_cast<uint32_t>(zip.size());
    const uint32_t flags = entry.utf8Flag ? utf8Bit : 0;
    const uint32_t crc = crc32Of(entry.bytes);
    const auto size = static_cast<uint32_t>(entry.bytes.size());
    const auto nameSize = static_cast<uint32_t>(entry.name.size());
    little32(zip, 0x04034b50);
    for (const uint32_t field : {version, flags, 0U, dosTime, dosDate}) little16(zip, field);
    for (const uint32_t field : {crc, size, size}) little32(zip, field);
    little16(zip, nameSize);
    little16(zip, 0);
    zip += entry.name;
    zip += entry.bytes;
    const uint32_t mode = entry.link ? 0120777U : 0100644U;
    little32(directory, 0x02014b50);
    for (const uint32_t field : {madeOnUnix, version, flags, 0U, dosTime, dosDate}) {
      little16(directory, field);
    }
    for (const uint32_t field : {crc, size, size}) little32(directory, field);
    for (const uint32_t field : {nameSize, 0U, 0U, 0U, 0U}) little16(directory, field);
    // The upper half of this field holds the Unix mode, which is what marks an entry as a link.
    little32(directory, mode << 16);
    little32(directory, offset);
    directory += entry.name;
  }
  const auto directoryOffset = static_cast<uint32_t>(zip.size());
  zip += directory;
  little32(zip, 0x06054b50);
  const auto count = static_cast<uint32_t>(entries.size());
  for (const uint32_t field : {0U, 0U, count, count}) little16(zip, field);
  little32(zip, static_cast<uint32_t>(directory.size()));
  little32(zip, directoryOffset);
  little16(zip, 0);
  return zip;
}

}  // namespace fixtures
