/*
 * Collects files by path, opens archives among them in turn, and notes in words what was left out.
 * take() hands a path and a reading callback to takeFrom(), which judges the path, reads within
 * the byte budget and either stores the content or passes it to unpackArchive(). That walks the
 * entries and calls takeFrom() for each regular file, one level deeper, with entryData() as the
 * callback. All levels share the same file list, notes, bytesTaken and limit flags, so the limits
 * hold for the whole tree and not for each archive.
 */
#include "archive_unpacking.h"

#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace moodle {
namespace {

// Archives in archives are unpacked to this depth; one deeper is kept as a file.
constexpr int deepestArchive = 3;

// Splits at both kinds of slash, as archives written on Windows may hold backslashes. "a//b" gives
// "a", "" and "b"; a slash at the end adds no empty component. A path that is not empty gives at
// least one component, on which pathProblem() relies when it calls front().
std::vector<std::string_view> componentsOf(std::string_view path) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    const std::size_t separator = path.find_first_of("/\\");
    components.push_back(path.substr(0, separator));
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
  return components;
}

// Folds the name's ASCII capitals, not the ending's: the ending must be given in lower case.
// "WORK.ZIP" ends with ".zip".
bool endsWith(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         std::equal(ending.rbegin(), ending.rend(), name.rbegin(), [](char a, char b) {
           return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
         });
}

bool isArchiveName(std::string_view name) {
  constexpr std::array<std::string_view, 8> endings = {".zip",     ".tar",  ".tgz",    ".tar.gz",
                                                       ".tar.bz2", ".tbz2", ".tar.xz", ".7z"};
  return std::any_of(endings.begin(), endings.end(),
                     [&](std::string_view ending) { return endsWith(name, ending); });
}

struct readerFreer {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

std::string megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

// Backslashes and drive letters ("C:") are judged on any platform, as the path may come from
// another one. The reasons are tested in order: "../.git" is reported for its "..", not as hidden.
std::optional<std::string> pathProblem(std::string_view rawPath) {
  if (rawPath.empty()) return "no name";
  if (rawPath.front() == '/' || rawPath.front() == '\\') return "an absolute path";
  const std::vector<std::string_view> components = componentsOf(rawPath);
  if (components.front().size() == 2 && components.front()[1] == ':') return "an absolute path";
  if (std::find(components.begin(), components.end(), "..") != components.end()) {
    return "a path that leaves the folder (..)";
  }
  if (isQuietlyLeftOut(rawPath)) return "hidden";
  return std::nullopt;
}

bool isQuietlyLeftOut(std::string_view rawPath) {
  const std::vector<std::string_view> components = componentsOf(rawPath);
  return std::any_of(components.begin(), components.end(), [](std::string_view component) {
    return component == "__MACOSX" ||
           (component.starts_with('.') && component != ".." && component != ".");
  });
}

void studentFiles::take(std::string_view rawPath, bool cp437, const contentReader& read) {
  takeFrom("", rawPath, cp437, read, 0);
}

void studentFiles::leaveOut(std::string_view rawPath, bool cp437, std::string_view why) {
  note(shownFileName(rawPath, cp437) + ": left out: " + std::string(why));
}

// The list stops at mostNotes + 1 entries: the one past the limit says that more follow, and later
// notes are dropped.
void studentFiles::note(std::string text) {
  if (student.notes.size() < mostNotes) {
    student.notes.push_back(std::move(text));
  } else if (student.notes.size() == mostNotes) {
    student.notes.emplace_back("more left out, not listed");
  }
}

bool studentFiles::roomForAFile(const std::string& shown) {
  if (student.files.size() < limits.files) return true;
  if (!filesLimitNoted) {
    note(shown + " and what follows: left out: more than " + std::to_string(limits.files) +
         " files");
    filesLimitNoted = true;
  }
  return false;
}

void studentFiles::takeFrom(const std::string& shownPrefix, std::string_view rawPath, bool cp437,
                            const contentReader& read, int depth) {
  const std::string shown = shownPrefix + shownFileName(rawPath, cp437);
  // Tested before pathProblem(), so that hidden files and __MACOSX entries leave no note and use
  // up no limit.
  if (isQuietlyLeftOut(rawPath)) return;
  if (const std::optional<std::string> problem = pathProblem(rawPath)) {
    note(shown + ": left out: " + *problem);
    return;
  }
  if (!roomForAFile(shown) || bytesLimitNoted) return;
  // Cannot wrap below zero: bytesTaken grows by sizes that were first found to be no larger than
  // room.
  const uint64_t room = limits.bytes - bytesTaken;
  std::optional<std::string> content = read(room);
  if (!content) return;
  std::string bytes = std::move(*content);
  // The callback shows an overrun by returning more than room. With a limit of 100 bytes and 60
  // taken, room is 40, and 41 bytes returned end the unpacking.
  if (bytes.size() > room) {
    note(shown + ": left out, and all that follows: more than " + megabytes(limits.bytes) +
         " unpacked");
    bytesLimitNoted = true;
    return;
  }
  // take() starts at depth 0, so in a.zip/b.zip/c.zip/d.zip the first three are unpacked at depths
  // 0, 1 and 2, and d.zip, met at depth 3, is stored as a file.
  if (depth < deepestArchive && isArchiveName(rawPath)) {
    // An archive's own bytes count as unpacked too, so that archives of archives cannot make
    // more work than the limit.
    bytesTaken += bytes.size();
    unpackArchive(shown, bytes, depth + 1);
    return;
  }
  bytesTaken += bytes.size();
  student.files.push_back({shown, std::move(bytes)});
}

// libarchive reads from bytes without copying them, so bytes must outlive the reader.
void studentFiles::unpackArchive(const std::string& shown, const std::string& bytes, int depth) {
  const std::unique_ptr<archive, readerFreer> reader(newArchiveReader());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    // Not an archive after all: kept as the file it is (its bytes are counted already).
    if (roomForAFile(shown)) student.files.push_back({shown, bytes});
    return;
  }
  const bool zip = archive_format(reader.get()) == ARCHIVE_FORMAT_ZIP || endsWith(shown, ".zip");
  archive_entry* entry = nullptr;
  for (int status; (status = archive_read_next_header(reader.get(), &entry)) != ARCHIVE_EOF;) {
    // libarchive's codes fall as they get worse: an entry with a mere warning is still taken,
    // while a failed or fatal header ends this archive and keeps the files already taken from it.
    if (status < ARCHIVE_WARN) {
      note(shown + ": cannot be unpacked further: " +
           shownFileName(archive_error_string(reader.get()) != nullptr
                             ? archive_error_string(reader.get())
                             : "a broken archive",
                         false));
      return;
    }
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) {
      note(shown + ": an entry left out: its name is marked UTF-8 and is not");
      continue;
    }
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) continue;
    // A tar hard link can carry the type of a regular file, so the link target is tested as well.
    if (type != AE_IFREG || archive_entry_hardlink(entry) != nullptr) {
      if (!isQuietlyLeftOut(name)) {
        note(shown + "/" + shownFileName(name, zip) + ": left out: a link or a special file");
      }
      continue;
    }
    takeFrom(
        shown + "/", name, zip,
        [&](uint64_t most) -> std::optional<std::string> { return entryData(reader.get(), most); },
        depth);
    // The flag is shared, so this return ends the enclosing archives' loops too.
    if (bytesLimitNoted) return;
  }
}

// Returns at most most + 1 bytes, the extra one telling an entry that is too long from one that
// fits exactly. With most at 40, a longer entry comes back as 41 bytes, however much the last read
// gave.
std::string entryData(archive* reader, uint64_t most) {
  std::string data;
  std::array<char, 65536> buffer{};
  while (data.size() <= most) {
    const la_ssize_t got = archive_read_data(reader, buffer.data(), buffer.size());
    if (got <= 0) break;
    data.append(buffer.data(), static_cast<std::size_t>(got));
  }
  if (data.size() > most) data.resize(static_cast<std::size_t>(most) + 1);
  archive_read_data_skip(reader);
  return data;
}

// The caller owns the reader and frees it with archive_read_free(). Input of a format not enabled
// here fails to open, and unpackArchive() then keeps it as a plain file.
archive* newArchiveReader() {
  archive* reader = archive_read_new();
  archive_read_support_format_zip(reader);
  archive_read_support_format_tar(reader);
  archive_read_support_format_7zip(reader);
  archive_read_support_filter_gzip(reader);
  archive_read_support_filter_bzip2(reader);
  archive_read_support_filter_xz(reader);
  return reader;
}

// libarchive gives entry names in the current locale's encoding. uselocale() changes the calling
// thread alone, so the object must be destroyed on the thread that made it. When the locale cannot
// be made, nothing is switched.
utf8Names::utf8Names()
    : utf8(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)),
      previous(utf8 != nullptr ? ::uselocale(static_cast<locale_t>(utf8)) : nullptr) {}

// The former locale is put back first, as a locale still in use must not be freed.
utf8Names::~utf8Names() {
  if (utf8 == nullptr) return;
  ::uselocale(static_cast<locale_t>(previous));
  ::freelocale(static_cast<locale_t>(utf8));
}

}  // namespace moodle
