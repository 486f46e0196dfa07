/*
 * Builds the folder names of a worksheet row and takes such a name apart again. Both builders
 * clean the name with folderFullName, which leaves no "_" in it, so folderOwnerOf can split at the
 * first "_" and get the same name and number back.
 */
#include "folder_names.h"

#include <algorithm>

namespace moodle {
namespace {

constexpr std::string_view droppedCharacters = "&<>\"|':\\/";
constexpr std::string_view feedbackSuffix = "_assignfeedback_file";
constexpr std::string_view submissionSuffix = "_assignsubmission_file";

// The name a row gives its folders: its full name, else (blind marking) its identifier.
std::string rowName(const worksheetRow& row) {
  return folderFullName(row.fullName.empty() ? row.identifier : row.fullName);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string folderFullName(std::string_view fullName) {
  std::string name;
  for (const char c : fullName) {
    if (c == '_') {
      name += ' ';
    } else if (droppedCharacters.find(c) == std::string_view::npos) {
      name += c;
    }
  }
  return name;
}

std::string feedbackFolder(const worksheetRow& row) {
  return rowName(row) + "_" + std::to_string(row.participant) + std::string(feedbackSuffix);
}

std::string submissionFolder(const worksheetRow& row) {
  return rowName(row) + "_" + std::to_string(row.participant) + std::string(submissionSuffix);
}

// "Zoë ONeill_41_assignsubmission_file" gives "Zoë ONeill" and 41. What follows the number is not
// checked, so "Zoë ONeill_41" gives the same.
std::optional<folderOwner> folderOwnerOf(std::string_view folder) {
  const std::size_t first = folder.find('_');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view rest = folder.substr(first + 1);
  const std::string_view digits = rest.substr(0, rest.find('_'));
  // Fifteen digits fit an int64_t, so the sum below cannot overflow; a longer number counts as no
  // owner.
  constexpr std::size_t mostDigits = 15;
  if (digits.empty() || digits.size() > mostDigits ||
      !std::all_of(digits.begin(), digits.end(), isDigit)) {
    return std::nullopt;
  }
  int64_t number = 0;
  for (const char c : digits) number = number * 10 + (c - '0');
  return folderOwner{std::string(folder.substr(0, first)), number};
}

}  // namespace moodle
