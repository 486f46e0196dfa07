// The folder names of Moodle's zips and the class list of a hand-out.
#include "folder_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "class_list.h"
#include "worksheet.h"
#include "worksheet_fixtures.h"

namespace {

// An underscore becomes one space and runs are neither merged nor trimmed, so two underscores give
// two spaces. Dropped punctuation leaves no gap, which is why the letters a to j close up into one
// word, while accented letters pass through unchanged.
TEST(FolderNames, FullNamesAreWrittenAsMoodleWritesThem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Zoë O'Neill", "Zoë ONeill"},
      {"Ana_Maria Pop", "Ana Maria Pop"},
      {"Ana García", "Ana García"},
      {"a&b<c>d\"e|f'g:h\\i/j", "abcdefghij"},
      {"__", "  "},
  };
  for (const auto& [fullName, written] : cases) {
    EXPECT_EQ(moodle::folderFullName(fullName), written) << fullName;
  }
}

// The number in the folder name comes from the row's identifier, not from its position: row 1 of
// the English sheet gives 262. The last case covers a sheet whose rows have only "Participant 41"
// for a name, so the number appears twice.
TEST(FolderNames, EachRowHasItsFeedbackAndSubmissionFolders) {
  struct folderCase {
    const std::string* sheet;
    std::size_t row;
    std::string feedback;
    std::string submission;
  };
  const std::vector<folderCase> cases = {
      {&fixtures::englishSheet, 0, "Ana García_41_assignfeedback_file",
       "Ana García_41_assignsubmission_file"},
      {&fixtures::englishSheet, 1, "Zoë ONeill_262_assignfeedback_file",
       "Zoë ONeill_262_assignsubmission_file"},
      {&fixtures::englishSheet, 2, "Ana Maria Pop_7_assignfeedback_file",
       "Ana Maria Pop_7_assignsubmission_file"},
      {&fixtures::blindSheet, 0, "Participant 41_41_assignfeedback_file",
       "Participant 41_41_assignsubmission_file"},
  };
  for (const folderCase& c : cases) {
    const moodle::worksheet sheet = moodle::parseWorksheet(*c.sheet, "sheet.csv");
    EXPECT_EQ(moodle::feedbackFolder(sheet.rows.at(c.row)), c.feedback);
    EXPECT_EQ(moodle::submissionFolder(sheet.rows.at(c.row)), c.submission);
  }
}

TEST(FolderNames, AFolderOfTheDownloadTellsItsNumber) {
  struct ownerCase {
    std::string folder;
    // Empty where the folder must yield no owner; the participant of such a case is then not
    // compared.
    std::optional<std::string> fullName;
    int64_t participant;
  };
  // The suffix may be missing, as in "Ana García_41", but a number must follow the last underscore
  // before it. "x41" and an empty number are refused, and so is the twenty-digit one, which is
  // beyond the int64_t maximum of 9223372036854775807.
  const std::vector<ownerCase> cases = {
      {"Zoë ONeill_262_assignsubmission_file", "Zoë ONeill", 262},
      {"Ana Maria Pop_7_assignsubmission_file", "Ana Maria Pop", 7},
      {"Participant_41_assignsubmission_file", "Participant", 41},
      {"Ana García_41", "Ana García", 41},
      {"alice", std::nullopt, 0},
      {"Ana_x41_assignsubmission_file", std::nullopt, 0},
      {"Ana__assignsubmission_file", std::nullopt, 0},
      {"Ana_99999999999999999999_assignsubmission_file", std::nullopt, 0},
  };
  for (const ownerCase& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::optional<moodle::folderOwner> owner = moodle::folderOwnerOf(c.folder);
    // Fatal on a mismatch, so the lines below dereference the owner and the expected name only
    // when both are present.
    ASSERT_EQ(owner.has_value(), c.fullName.has_value());
    if (!owner) continue;
    EXPECT_EQ(owner->fullName, *c.fullName);
    EXPECT_EQ(owner->participant, c.participant);
  }
}

// Tab and line end separate fields and rows, so inside a name each is written as a space. That is
// lossy: the third name does not come back as it was given.
TEST(ClassList, IsWrittenAndReadBack) {
  const std::vector<moodle::classMember> members = {
      {"001", "s01@example.org", "Ana García", "Participant 41"},
      {"002", "s02@example.org", "Zoë O'Neill", "Participant 262"},
      {"003", "s03@example.org", "Tab\there\nand line", "Participant 7"},
  };
  const std::string text = moodle::classListText(members);
  EXPECT_EQ(text,
            "variant\temail\tfull name\tidentifier\n"
            "001\ts01@example.org\tAna García\tParticipant 41\n"
            "002\ts02@example.org\tZoë O'Neill\tParticipant 262\n"
            "003\ts03@example.org\tTab here and line\tParticipant 7\n");
  const std::vector<moodle::classMember> read = moodle::parseClassList(text, "class.tsv");
  ASSERT_EQ(read.size(), 3U);
  EXPECT_EQ(read[1].fullName, "Zoë O'Neill");
  EXPECT_EQ(read[1].identifier, "Participant 262");
  const moodle::classMember* zoe = moodle::memberByEmail(read, "S02@Example.ORG");
  ASSERT_NE(zoe, nullptr);
  EXPECT_EQ(zoe->variant, "002");
  EXPECT_EQ(moodle::memberByEmail(read, "nobody@example.org"), nullptr);
  EXPECT_EQ(moodle::memberByEmail(read, ""), nullptr);
}

TEST(ClassList, AFaultIsToldWithItsFileAndLine) {
  const std::string header = "variant\temail\tfull name\tidentifier\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"",
       "class.tsv:1: not a class list: the first line is not "
       "\"variant<TAB>email<TAB>full name<TAB>identifier\""},
      {header + "001\ta@b\tAna\n", "class.tsv:2: 3 fields where a student has 4"},
      {header + "001\ta@b\tAna\tParticipant 1\n\ta@c\tBo\tParticipant 2\n",
       "class.tsv:3: no variant"},
      {header + "001\ta@b\tAna\tParticipant 1", "class.tsv:2: the last line has no line end"},
  };
  for (const auto& [text, message] : cases) {
    try {
      moodle::parseClassList(text, "class.tsv");
      ADD_FAILURE() << "no error for " << text;
    } catch (const moodle::classListError& error) {
      // The message is a std::string, so this compares the text and not two pointers.
      EXPECT_EQ(error.what(), message);
    }
  }
}

}  // namespace
