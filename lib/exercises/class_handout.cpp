/*
 * Reads the worksheet of a class, rejects one that cannot make a set, and pairs its rows with
 * variants. The pairing is by position alone, so the rows must keep their order from reading to
 * classListOf(). Problems are thrown as setError, whichever step finds them.
 */
#include "class_handout.h"

#include <map>

#include "class_list.h"
#include "exercise_set.h"

namespace exercises {
namespace {

// Emails compared without regard to ASCII case, as class.tsv's reader compares them.
std::string emailKey(std::string email) {
  // Changes the letters A to Z alone, whatever the locale; other bytes are compared as they are.
  for (char& c : email) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return email;
}

// Rows without an email are skipped, so several students may lack one.
void checkEmailsDiffer(const moodle::worksheet& sheet) {
  std::map<std::string, int64_t> lineOf;
  for (const moodle::worksheetRow& row : sheet.rows) {
    if (row.email.empty()) continue;
    const auto [earlier, first] = lineOf.emplace(emailKey(row.email), row.line);
    if (!first) {
      throw setError(sheet.name + ":" + std::to_string(row.line) + ": the email of line " +
                     std::to_string(earlier->second) +
                     " again; class.tsv ties each variant to an email of its own");
    }
  }
}

}  // namespace

moodle::worksheet readClassWorksheet(const std::string& file) {
  moodle::worksheet sheet;
  try {
    sheet = moodle::readWorksheet(file, shownName(file));
  } catch (const moodle::worksheetError& error) {
    throw setError(error.what());
  }
  if (sheet.rows.empty()) throw setError(shownName(file) + ": the worksheet has no students");
  checkEmailsDiffer(sheet);
  return sheet;
}

// Changes the count in given only after all checks pass. With 24 rows, a --count of 30 throws,
// while 24 or no --count gives 24.
std::optional<moodle::worksheet> classOf(setOptions& given) {
  if (!given.classFile) return std::nullopt;
  moodle::worksheet sheet = readClassWorksheet(*given.classFile);
  const auto students = static_cast<int64_t>(sheet.rows.size());
  if (given.countGiven && given.count != students) {
    throw setError("--count " + std::to_string(given.count) + ": the class of " +
                   shownName(*given.classFile) + " has " + std::to_string(students) +
                   " students, and --class makes a variant for each");
  }
  if (students > mostVariants) {
    throw setError(shownName(*given.classFile) + ": more than " + std::to_string(mostVariants) +
                   " students");
  }
  given.count = students;
  return sheet;
}

std::string classListOf(const moodle::worksheet& sheet,
                        const std::vector<std::string>& variantNames) {
  std::vector<moodle::classMember> members;
  // Ends at the shorter of the two lists, so a row without a variant name is left out.
  for (std::size_t i = 0; i < sheet.rows.size() && i < variantNames.size(); ++i) {
    const moodle::worksheetRow& row = sheet.rows[i];
    members.push_back({variantNames[i], row.email, row.fullName, row.identifier});
  }
  return moodle::classListText(members);
}

}  // namespace exercises
