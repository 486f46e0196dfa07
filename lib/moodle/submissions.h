// What a class handed in: Moodle's "Download all submissions" zip, the folder it unpacks to,
// or a folder with one sub-folder per student. The students' own archives inside are unpacked
// within limits; names are shown as text that is safe to show, and nothing on disk is followed
// through a symbolic link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace moodle {

// Submissions that cannot be read at all (no such file, not a zip nor a folder).
struct submissionsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What is unpacked of one student at most: the files kept, and the bytes of the files and of
// the archives they came out of.
struct unpackLimits {
  std::size_t files = 200;
  uint64_t bytes = uint64_t{20} << 20;  // 20 MiB
};

struct submittedFile {
  std::string shownName;  // its path in the student's folder, archives' names included
                          // ("work.zip/src/main.c"); UTF-8, a byte that is not shown as \xNN
  std::string bytes;
};

// One student's folder.
struct studentSubmission {
  std::string folder;                  // the folder's name, shown as shownName is
  std::string fullName;                // the name the folder carries
  std::optional<int64_t> participant;  // the number in a Moodle folder name
  std::vector<submittedFile> files;
  std::vector<std::string> notes;  // what was left out and why ("../x: leaves the folder")
};

struct classSubmissions {
  std::vector<studentSubmission> students;  // by folder name
  std::vector<std::string> notes;           // what belongs to no student's folder
};

// Reads a zip or a folder of submissions.
classSubmissions readSubmissions(const std::filesystem::path& given,
                                 const unpackLimits& limits = {});

// A name as submittedFile shows it: UTF-8 where it is valid; else, for a zip entry's name
// (cp437 set), each byte as code page 437 has it; else each byte that is not UTF-8 as \xNN.
std::string shownFileName(std::string_view raw, bool cp437);

}  // namespace moodle
