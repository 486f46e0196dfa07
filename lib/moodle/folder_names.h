// The names of the folders in Moodle's zips: "<Full name>_<number>_assignsubmission_file" in
// the download of all submissions, "<Full name>_<number>_assignfeedback_file" in the upload of
// feedback files. The importer splits the name at "_" and reads the number alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "worksheet.h"

namespace moodle {

// A full name as Moodle writes it into a folder's name: "_" becomes a space and the characters
// & < > " | ' : \ / are dropped ("Zoë O'Neill" becomes "Zoë ONeill").
std::string folderFullName(std::string_view fullName);

// "<Full name>_<number>_assignfeedback_file", the folder of the student's feedback files; a
// row without a name (blind marking) is named by its identifier.
std::string feedbackFolder(const worksheetRow& row);

// "<Full name>_<number>_assignsubmission_file", as the download names a student's folder.
std::string submissionFolder(const worksheetRow& row);

// Whose a folder of the download is: the name before the first "_" and the number after it.
struct folderOwner {
  std::string fullName;
  int64_t participant;
};
std::optional<folderOwner> folderOwnerOf(std::string_view folder);

}  // namespace moodle
