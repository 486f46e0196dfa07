/*
 * Builds the inputs of a marking run as text and bytes, then runs the program under test on them
 * in a scratch folder. The worksheet, the class list and the zip are all derived from one list of
 * students, so a test changes the class by changing that list. writeClass has to come before
 * markClass, which names the files it leaves in the folder, and before setFile, which reads from
 * the generated set.
 */
#include "class_fixture.h"

#include <gtest/gtest.h>

#include "zip_writer.h"

namespace markFixture {
namespace {

const std::string worksheetHeader =
    "Identifier,\"Full name\",\"Email address\",Status,Grade,\"Maximum grade\",\"Grade can be "
    "changed\",\"Last modified (submission)\",\"Last modified (grade)\",\"Feedback comments\"\n";

// A full name as the download writes it into a folder's name: "_" a space, & < > " | ' : \ /
// dropped.
std::string folderName(const std::string& fullName) {
  // Works byte by byte: the bytes of a UTF-8 letter match none of the dropped characters, so "Zoë
  // O'Neill" becomes "Zoë ONeill" with its ë whole.
  std::string name;
  for (const char c : fullName) {
    if (c == '_') {
      name += ' ';
    } else if (std::string_view("&<>\"|':\\/").find(c) == std::string_view::npos) {
      name += c;
    }
  }
  return name;
}

// The result points into students, so it holds only while that vector lives unchanged; null means
// that no student has the number.
const student* studentOf(const std::vector<student>& students, const std::string& participant) {
  for (const student& each : students) {
    if (each.participant == participant) return &each;
  }
  return nullptr;
}

}  // namespace

std::vector<student> fixtureStudents() {
  // The order counts: worksheet rows follow it, so tests find Ana in row 0 and Dan in row 3.
  return {{"41", "Ana García", "s01@example.org", "001"},
          {"7", "Bob Ray", "s02@example.org", "002"},
          {"262", "Zoë O'Neill", "s03@example.org", "003"},
          {"3", "Dan Fox", "s04@example.org", "004"}};
}

std::string worksheetText(const std::vector<student>& students) {
  std::string sheet = "\xEF\xBB\xBF" + worksheetHeader;
  for (const student& each : students) {
    // The date is quoted because it holds commas. Names go in unescaped, so a fullName must not
    // contain a double quote.
    sheet +=
        "\"Participant " + each.participant + "\",\"" + each.fullName + "\"," + each.email +
        ",\"Submitted for grading -  - \",,10.00,Yes,\"Thursday, 31 December 2026, 8:11 PM\",-,\n";
  }
  return sheet;
}

std::string classListText(const std::vector<student>& students) {
  std::string list = "variant\temail\tfull name\tidentifier\n";
  for (const student& each : students) {
    if (!each.variant.empty()) {
      list += each.variant + "\t" + each.email + "\t" + each.fullName + "\tParticipant 1" +
              each.participant + "\n";
    }
  }
  return list;
}

std::string submissionsZip(const std::vector<student>& students,
                           const std::vector<handedIn>& files) {
  std::vector<moodle::zipEntry> entries;
  for (const handedIn& file : files) {
    const student* owner = studentOf(students, file.participant);
    // A number that no student has still gets a folder, so a test can hand in work of nobody:
    // "500" gives "Nobody_500_assignsubmission_file/".
    const std::string name = owner == nullptr ? std::string("Nobody") : folderName(owner->fullName);
    entries.push_back(
        {name + "_" + file.participant + "_assignsubmission_file/" + file.path, file.bytes});
  }
  return moodle::zipBytes(entries);
}

void writeClass(const harness::scratchDirectory& folder, const std::vector<student>& students,
                const std::vector<handedIn>& files) {
  // The set is generated only once per folder. A test can therefore call this first with no files,
  // take hand work out of the set, and call again to rewrite the three files below around the same
  // set.
  if (!std::filesystem::exists(folder.path / "set")) {
    ASSERT_EQ(harness::runIn(folder, BACKOFF_EXERCISES, {"--count", "4", "--seed", "11", "set"})
                  .exitStatus,
              0);
  }
  folder.write("set/class.tsv", classListText(students));
  folder.write("worksheet.csv", worksheetText(students));
  folder.write("submissions.zip", submissionsZip(students, files));
}

std::string setFile(const harness::scratchDirectory& folder, const std::string& path) {
  return folder.read("set/" + path);
}

harness::runResult markClass(const harness::scratchDirectory& folder,
                             const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"--set",         "set",   "--worksheet",
                                        "worksheet.csv", "--out", "out"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.emplace_back("submissions.zip");
  return harness::runIn(folder, LUMARO_MARK, arguments);
}

// The static makes the probes run once per process; later calls return the first answer.
bool sandboxWorks() {
  // The probes run under the limits of a wall clock: on a loaded machine one may be cut short,
  // so a probe that fails is tried again.
  static const bool works = [] {
    harness::scratchDirectory folder;
    constexpr int tries = 3;
    for (int i = 0; i < tries; ++i) {
      if (harness::runIn(folder, LUMARO_MARK, {"--check-sandbox"}).exitStatus == 0) return true;
    }
    return false;
  }();
  return works;
}

}  // namespace markFixture
