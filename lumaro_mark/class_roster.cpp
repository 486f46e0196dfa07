/*
 * Joins three sources into one roster: worksheet rows lead, the class list gives each its variant
 * by email, and the submissions give each its folder. Emails are counted on both sides before any
 * row is matched, so that every row sharing an email is refused, not just the second. What is left
 * over on the other two sides is then told as troubles of the roster.
 */
#include "class_roster.h"

#include <algorithm>
#include <map>
#include <set>

#include "handed_work.h"

namespace lumaroMark {
namespace {

// The folder of a row: by the participant number that both the worksheet and the folder
// names of this assignment carry; for a folder without one, by the student's full name.
const moodle::studentSubmission* folderOf(const moodle::worksheetRow& row,
                                          const moodle::classSubmissions& submissions) {
  for (const moodle::studentSubmission& folder : submissions.students) {
    // A folder that carries a participant number is decided by it alone, with no fallback to the
    // name. Without one, the exact full name or the email in any case will do; the empty checks
    // keep a blank field from matching a blank folder name.
    if (folder.participant
            ? *folder.participant == row.participant
            : (!row.fullName.empty() && folder.folder == row.fullName) ||
                  (!row.email.empty() && lowerCase(folder.folder) == lowerCase(row.email))) {
      return &folder;
    }
  }
  return nullptr;
}

studentMark identityOf(const moodle::worksheetRow& row) {
  studentMark student;
  student.identifier = row.identifier;
  student.number = std::to_string(row.participant);
  student.fullName = row.fullName;
  student.email = row.email;
  student.draft = row.state == moodle::submissionState::draft;
  return student;
}

}  // namespace

roster matchClass(const moodle::worksheet& sheet, const std::vector<moodle::classMember>& members,
                  const moodle::classSubmissions& submissions) {
  roster matched;
  std::map<std::string, int> rowsOfEmail;
  for (const moodle::worksheetRow& row : sheet.rows) ++rowsOfEmail[lowerCase(row.email)];
  std::map<std::string, int> membersOfEmail;
  for (const moodle::classMember& member : members) ++membersOfEmail[lowerCase(member.email)];
  std::set<const moodle::studentSubmission*> folderTaken;
  for (const moodle::worksheetRow& row : sheet.rows) {
    // The entry points into submissions.students, so the submissions must outlive the roster and
    // their vector must not change.
    rosterEntry entry{identityOf(row), folderOf(row, submissions), true};
    entry.student.handedIn = entry.submission != nullptr;
    if (entry.submission != nullptr) folderTaken.insert(entry.submission);
    const std::string email = lowerCase(row.email);
    const moodle::classMember* member = moodle::memberByEmail(members, row.email);
    // The order of these tests matters: blank emails share one key in the counts, so two blank
    // rows would otherwise be told as duplicates. A row refused here keeps its folder and stays in
    // the roster.
    if (row.email.empty()) {
      entry.student.troubles.push_back(
          "the worksheet gives no email, which ties a student to a variant");
      entry.markable = false;
    } else if (rowsOfEmail[email] > 1) {
      entry.student.troubles.push_back("two rows of the worksheet have this email");
      entry.markable = false;
    } else if (membersOfEmail[email] > 1) {
      entry.student.troubles.push_back("two students of the class list have this email");
      entry.markable = false;
    } else if (member == nullptr) {
      entry.student.troubles.push_back("not in the class list: no variant for this student");
      entry.markable = false;
    } else {
      entry.student.variant = member->variant;
    }
    matched.entries.push_back(std::move(entry));
  }
  for (const moodle::studentSubmission& folder : submissions.students) {
    // Compared by address, so a folder counts as taken only if some row was given that very
    // element.
    if (folderTaken.contains(&folder)) continue;
    matched.troubles.push_back("the submissions' folder " + folder.folder +
                               " belongs to no student of the worksheet");
    matched.unmarkedWork = true;
  }
  for (const moodle::classMember& member : members) {
    // Indexing adds a zero count for an unknown email, which does no harm as the rows have already
    // been matched.
    if (rowsOfEmail[lowerCase(member.email)] == 0) {
      matched.troubles.push_back("variant " + member.variant + " of the class list, " +
                                 member.fullName + " <" + member.email +
                                 ">, has no row in the worksheet");
    }
  }
  for (const std::string& note : submissions.notes) matched.troubles.push_back(note);
  return matched;
}

}  // namespace lumaroMark
