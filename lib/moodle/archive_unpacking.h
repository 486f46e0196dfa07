// The unpacking of one student's files, within the limits of unpackLimits: the files of the
// student's folder and of the archives in it, with every name that could leave the folder, a
// link, a hidden file or a resource fork of macOS left out.
#pragma once

#include <archive.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "submissions.h"

namespace moodle {

// Why a path of a student's folder is left out: it leaves the folder, is absolute, is hidden
// or a resource fork; nullopt for a path that is kept. Backslashes count as separators.
std::optional<std::string> pathProblem(std::string_view rawPath);

// Whether the path is hidden or a resource fork, which are left out without a note.
bool isQuietlyLeftOut(std::string_view rawPath);

// Gives the content of a file: at most most + 1 bytes, so that one more than the limit shows;
// nullopt for a file that cannot be read, which the reader's caller notes.
using contentReader = std::function<std::optional<std::string>(uint64_t most)>;

// The notes listed of one student at most: a zip of a million "../" entries is one fault.
inline constexpr std::size_t mostNotes = 50;

// Takes the files of one student, counting them against the limits; an archive counts its own
// bytes and those of its files.
class studentFiles {
 public:
  studentFiles(studentSubmission& student, const unpackLimits& limits)
      : student(student), limits(limits) {}

  // A file at rawPath in the student's folder (cp437: a name of a zip, read as code page 437
  // where it is not UTF-8); an archive is unpacked in its place.
  void take(std::string_view rawPath, bool cp437, const contentReader& read);

  // A file left out, said in the student's notes.
  void leaveOut(std::string_view rawPath, bool cp437, std::string_view why);

 private:
  void takeFrom(const std::string& shownPrefix, std::string_view rawPath, bool cp437,
                const contentReader& read, int depth);
  void unpackArchive(const std::string& shown, const std::string& bytes, int depth);
  bool roomForAFile(const std::string& shown);
  // Adds a note, up to mostNotes, then one that says that more are not listed.
  void note(std::string text);

  studentSubmission& student;
  const unpackLimits& limits;
  uint64_t bytesTaken = 0;
  bool filesLimitNoted = false;
  bool bytesLimitNoted = false;
};

// Reads the data of the current entry of reader: at most most + 1 bytes, the rest skipped.
std::string entryData(archive* reader, uint64_t most);

// A new reader of zips, tars and 7z archives, gzip, bzip2 and xz included, each filter in
// the library (none that runs a program).
archive* newArchiveReader();

// For as long as it lives, the thread reads and writes multibyte text as UTF-8, so that
// libarchive gives a UTF-8 name as it is (in the C locale it cannot convert one).
class utf8Names {
 public:
  utf8Names();
  ~utf8Names();
  utf8Names(const utf8Names&) = delete;
  utf8Names& operator=(const utf8Names&) = delete;

 private:
  void* utf8;      // locale_t
  void* previous;  // locale_t
};

}  // namespace moodle
