// rtt-exercises for a class: the same rows in class.tsv as the backoff set of the same
// worksheet, so that one class.tsv serves both, and a hand-out of the options and the exercise
// in words, never a value of the table.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "submissions.h"
#include "worksheet_fixtures.h"

namespace {

const std::string rttExercises = RTT_EXERCISES;

// The cells after the variant and row of each line of answers.tsv, by variant.
std::map<std::string, std::vector<std::string>> answerCells(const std::string& answers) {
  std::map<std::string, std::vector<std::string>> cells;
  std::istringstream lines(answers);
  std::string line;
  std::getline(lines, line);  // the options
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string variant;
    std::string row;
    fields >> variant >> row;
    for (std::string cell; fields >> cell;) cells[variant].push_back(cell);
  }
  return cells;
}

TEST(RttExercisesClass, TheHandOutHoldsTheOptionsAndTheExerciseAlone) {
  harness::scratchDirectory directory;
  directory.write("worksheet.csv", fixtures::englishSheet);
  const harness::runResult made =
      harness::runIn(directory, rttExercises, {"--seed", "5", "--class", "worksheet.csv", "class"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  // The rows of the backoff set made with the same worksheet.
  EXPECT_EQ(directory.read("class/class.tsv"),
            "variant\temail\tfull name\tidentifier\n"
            "001\ts01@example.org\tAna García\tParticipant 41\n"
            "002\ts02@example.org\tZoë O'Neill\tParticipant 262\n"
            "003\ts03@example.org\tAna_Maria Pop\tParticipant 7\n");
  const std::vector<std::pair<std::string, std::string>> folders = {
      {"001", "Ana García_41_assignfeedback_file"},
      {"002", "Zoë ONeill_262_assignfeedback_file"},
      {"003", "Ana Maria Pop_7_assignfeedback_file"}};
  const moodle::classSubmissions handOut =
      moodle::readSubmissions(directory.path / "class/handout.zip");
  std::map<std::string, std::map<std::string, std::string>> given;
  for (const moodle::studentSubmission& student : handOut.students) {
    for (const moodle::submittedFile& file : student.files) {
      given[student.folder][file.shownName] = file.bytes;
    }
  }
  ASSERT_EQ(given.size(), folders.size());
  const auto cells = answerCells(directory.read("class/answers.tsv"));
  for (const auto& [variant, folder] : folders) {
    SCOPED_TRACE(folder);
    const std::map<std::string, std::string>& files = given[folder];
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files.at("options"), directory.read("class/" + variant + "/options"));
    const std::string& exercise = files.at("exercise.txt");
    EXPECT_TRUE(exercise.starts_with("The time-out exercise\n")) << exercise;
    for (const std::string& cell : cells.at(variant)) {
      EXPECT_EQ(exercise.find(cell), std::string::npos) << "an answer in the hand-out: " << cell;
    }
  }
}

TEST(RttExercisesClass, TheVariantsAreThoseOfTheClassSize) {
  harness::scratchDirectory directory;
  directory.write("worksheet.csv", fixtures::germanSheet);
  ASSERT_EQ(harness::runIn(directory, rttExercises,
                           {"--seed", "9", "--samples", "4", "--class", "worksheet.csv", "class"})
                .exitStatus,
            0);
  ASSERT_EQ(harness::runIn(directory, rttExercises,
                           {"--seed", "9", "--samples", "4", "--count", "2", "plain"})
                .exitStatus,
            0);
  std::map<std::string, std::string> withClass = harness::filesUnder(directory.path / "class");
  EXPECT_EQ(withClass.erase("class.tsv") + withClass.erase("handout.zip"), 2U);
  EXPECT_EQ(withClass, harness::filesUnder(directory.path / "plain"));
}

}  // namespace
