#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "command_line.h"
#include "failure.h"
#include "utf8_character.h"

namespace lines {
namespace {

// The first bytes of the formats that students hand in by mistake, and what each is.
struct signature {
  std::string_view bytes;
  std::string_view form;
};

using namespace std::string_view_literals;

constexpr std::array<signature, 13> signatures = {{
    {"PK\x03\x04"sv, "a zip archive (a word processor's document?)"},
    {"PK\x05\x06"sv, "an empty zip archive"},
    {"%PDF-"sv, "a PDF document"},
    {"{\\rtf"sv, "an RTF document (a word processor's)"},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "an office document of the older binary form"},
    {"\x89PNG\r\n\x1A\n"sv, "a PNG image"},
    {"\xFF\xD8\xFF"sv, "a JPEG image"},
    {"GIF87a"sv, "a GIF image"},
    {"GIF89a"sv, "a GIF image"},
    {"\x1F\x8B"sv, "a gzip archive"},
    {"7z\xBC\xAF\x27\x1C"sv, "a 7z archive"},
    {"Rar!\x1A\x07"sv, "a RAR archive"},
    {"\x7F"
     "ELF"sv,
     "a compiled program (not the trace or table it prints)"},
}};

// Text of another encoding than UTF-8, by its byte-order mark; UTF-32's before UTF-16's,
// whose mark begins it.
constexpr std::array<signature, 4> otherEncodings = {{
    {"\x00\x00\xFE\xFF"sv, "UTF-32"},
    {"\xFF\xFE\x00\x00"sv, "UTF-32"},
    {"\xFF\xFE"sv, "UTF-16"},
    {"\xFE\xFF"sv, "UTF-16"},
}};

// "RIFF", a size, "WEBP"; a size, "ftyp": formats whose mark stands after other bytes.
constexpr std::string_view riffMark = "RIFF";
constexpr std::string_view webpMark = "WEBP";
constexpr std::string_view isoMark = "ftyp";
constexpr std::size_t markOffset = 4;

// As much of the start as is weighed byte by byte: a few lines of any trace or table.
constexpr std::size_t weighedBytes = 4096;

// A byte that no text file holds, or none written by hand or by the programs: control
// characters other than tab, line ends and form feed, and DEL.
bool isControlByte(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') ||
         byte == 0x7F;
}

std::string_view formOf(std::string_view start, const auto& known) {
  for (const signature& each : known) {
    if (start.starts_with(each.bytes)) return each.form;
  }
  return {};
}

std::string_view formBySignature(std::string_view start) {
  const std::string_view form = formOf(start, signatures);
  if (!form.empty()) return form;
  if (start.starts_with(riffMark) && start.size() >= 2 * markOffset &&
      start.substr(2 * markOffset).starts_with(webpMark)) {
    return "a WebP image";
  }
  if (start.size() > markOffset && start.substr(markOffset).starts_with(isoMark)) {
    return "an HEIF image or an MP4 video (a phone's photo?)";
  }
  return {};
}

// UTF-16 without a byte-order mark: every other byte of ASCII text is NUL.
bool looksLikeUtf16(std::string_view start) {
  const std::size_t pairs = std::min(start.size(), weighedBytes) / 2;
  if (pairs < 2) return false;
  for (const std::size_t zeroAt : {std::size_t{0}, std::size_t{1}}) {
    bool every = true;
    for (std::size_t i = 0; i < pairs && every; ++i) {
      const auto low = static_cast<unsigned char>(start[2 * i + 1 - zeroAt]);
      every = start[2 * i + zeroAt] == '\0' && low >= 0x09 && low < 0x7F;
    }
    if (every) return true;
  }
  return false;
}

// Bytes that are control bytes or no part of a UTF-8 character, among the weighed ones. A
// character cut by the end of what was read is not counted.
std::size_t bytesOfNoText(std::string_view start) {
  start = start.substr(0, std::min(start.size(), weighedBytes));
  std::size_t count = 0;
  while (!start.empty()) {
    const auto byte = static_cast<unsigned char>(start.front());
    if (byte < 0x80) {
      if (isControlByte(byte)) ++count;
      start.remove_prefix(1);
      continue;
    }
    const utf8::character next = utf8::firstCharacter(start);
    if (next.length == 0 && start.size() < 4) break;
    if (next.length == 0) ++count;
    start.remove_prefix(next.length == 0 ? 1 : next.length);
  }
  return count;
}

}  // namespace

std::string notTextReason(std::string_view start) {
  if (start.empty()) return {};
  std::string_view encoding = formOf(start, otherEncodings);
  if (encoding.empty() && looksLikeUtf16(start)) encoding = "UTF-16";
  if (!encoding.empty()) {
    return "it is " + std::string(encoding) + " text; save it as UTF-8 (or plain text) instead";
  }
  const std::string_view form = formBySignature(start);
  if (!form.empty()) return "it begins with the bytes of " + std::string(form);
  if (start.find_first_not_of('\0') == std::string_view::npos) return "it holds only NUL bytes";
  // A few stray bytes (a NUL a program printed, a letter of another encoding) leave a text a
  // text, whose lines are judged; one byte in eight is no text at all.
  const std::string_view weighed = start.substr(0, std::min(start.size(), weighedBytes));
  constexpr std::size_t noTextShare = 8;
  if (bytesOfNoText(weighed) * noTextShare > weighed.size()) {
    return "it holds bytes that are neither text nor UTF-8 characters";
  }
  return {};
}

std::string notTextReasonOfFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return {};
  struct stat status {};
  std::string reason;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    std::array<char, weighedBytes> start{};
    const ssize_t count = ::read(descriptor, start.data(), start.size());
    if (count > 0) reason = notTextReason({start.data(), static_cast<std::size_t>(count)});
  }
  ::close(descriptor);
  return reason;
}

void refuseNonText(lineReader& reader) {
  const std::string reason = notTextReason(peekStart(reader));
  if (!reason.empty()) {
    contention::fail(commandLine::quotedName(reader.name) + " is not a text file: " + reason);
  }
}

}  // namespace lines
