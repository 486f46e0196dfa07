// writeOutputs into a fresh OUT: the worksheet kept byte for byte but its Grade and Feedback
// comments, the feedback folders in zips as the platform's upload takes them, split at the
// size, and the same bytes from the same marks twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "feedback_comment.h"
#include "feedback_page.h"
#include "outputs_fixture.h"
#include "run_program.h"
#include "worksheet.h"
#include "written_outputs.h"
#include "zip_listing.h"

namespace {

namespace fs = std::filesystem;
using lumaroMark::classMarks;

struct writtenClass {
  harness::scratchDirectory directory;
  lumaroMark::writtenFiles files;
};

void writeInto(const harness::scratchDirectory& directory, lumaroMark::writtenFiles& files,
               uint64_t maxZipBytes = uint64_t{100} * 1024 * 1024) {
  const moodle::worksheet sheet =
      moodle::parseWorksheet(outputsFixture::fixtureWorksheet(), "worksheet.csv");
  files = lumaroMark::writeOutputs(outputsFixture::fixtureClass(), sheet, directory.path / "out",
                                   {maxZipBytes});
}

std::string readOut(const harness::scratchDirectory& directory, const std::string& name) {
  return directory.read("out/" + name);
}

// The folders of the upload, as the platform names them: "_" in a name becomes a space and
// & < > " | ' : \ / are dropped; the student who handed nothing in has none.
const std::vector<std::string> feedbackFolders = {
    "Ana García_41_assignfeedback_file",
    "Bob Ray_7_assignfeedback_file",
    "Zoë ONeill Jr_262_assignfeedback_file",
    "Finn scriptalert(1)script_1015_assignfeedback_file",
};

TEST(WrittenOutputs, WorksheetKeptButItsGradeAndFeedbackComments) {
  const harness::scratchDirectory directory;
  lumaroMark::writtenFiles files;
  writeInto(directory, files);
  const classMarks marks = outputsFixture::fixtureClass();
  std::vector<outputsFixture::filledCells> cells;
  const std::vector<std::string> grades = {"10.00", "3.33", "0.00", "", "0.00"};
  for (std::size_t i = 0; i < marks.students.size(); ++i) {
    const std::string comment = lumaroMark::feedbackComment(marks.students[i], 10);
    cells.push_back({grades[i], comment.empty() ? "" : moodle::csvCell(comment)});
  }
  EXPECT_EQ(readOut(directory, "worksheet.csv"), outputsFixture::worksheetWith(cells));
}

TEST(WrittenOutputs, EveryFileInItsPlace) {
  const harness::scratchDirectory directory;
  lumaroMark::writtenFiles files;
  writeInto(directory, files);
  const std::vector<fs::path> expected = {
      "worksheet.csv",    "feedback.zip",      "summary.html",       "summary.tsv",
      "results/41.json",  "results/7.json",    "results/262.json",   "results/3.json",
      "results/1015.json", "junit.xml"};
  EXPECT_EQ(files.files, expected);
  for (const fs::path& file : expected) EXPECT_TRUE(fs::exists(directory.path / "out" / file));
}

TEST(WrittenOutputs, FeedbackZipHoldsAPagePerStudentWhoHandedIn) {
  const harness::scratchDirectory directory;
  lumaroMark::writtenFiles files;
  writeInto(directory, files);
  const std::vector<zipListing::entry> entries =
      zipListing::entriesOf(readOut(directory, "feedback.zip"));
  ASSERT_EQ(entries.size(), feedbackFolders.size());
  const classMarks marks = outputsFixture::fixtureClass();
  const std::vector<std::size_t> students = {0, 1, 2, 4};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, feedbackFolders[i] + "/feedback.html");
    EXPECT_EQ(entries[i].bytes, lumaroMark::feedbackPage(marks.students[students[i]], 10));
  }
}

// With a size that holds about two folders, and with one that holds none: every zip has whole
// folders, in order, and every folder is in one zip.
TEST(WrittenOutputs, FeedbackSplitIntoZipsOfAtMostTheSize) {
  const harness::scratchDirectory whole;
  lumaroMark::writtenFiles wholeFiles;
  writeInto(whole, wholeFiles);
  const uint64_t wholeSize = readOut(whole, "feedback.zip").size();
  for (const uint64_t size : {wholeSize / 2, uint64_t{1}}) {
    const harness::scratchDirectory directory;
    // A zip of an earlier run past this run's count must not stay behind.
    fs::create_directories(directory.path / "out");
    directory.write("out/feedback-9.zip", "old");
    lumaroMark::writtenFiles files;
    writeInto(directory, files, size);
    std::vector<std::string> names;
    for (std::size_t i = 0; fs::exists(directory.path / "out" / lumaroMark::feedbackZipName(i));
         ++i) {
      const std::string zip = readOut(directory, lumaroMark::feedbackZipName(i));
      const std::vector<zipListing::entry> entries = zipListing::entriesOf(zip);
      EXPECT_FALSE(entries.empty());
      if (entries.size() > 1) {
        EXPECT_LE(zip.size(), size);
      }
      for (const zipListing::entry& entry : entries) names.push_back(entry.name);
    }
    std::vector<std::string> expected;
    for (const std::string& folder : feedbackFolders) expected.push_back(folder + "/feedback.html");
    EXPECT_EQ(names, expected) << size;
    EXPECT_FALSE(fs::exists(directory.path / "out/feedback-9.zip"));
    if (size == 1) {
      EXPECT_TRUE(fs::exists(directory.path / "out/feedback-4.zip"));
    }
  }
}

TEST(WrittenOutputs, SameMarksGiveTheSameBytes) {
  const harness::scratchDirectory first;
  const harness::scratchDirectory second;
  lumaroMark::writtenFiles firstFiles;
  lumaroMark::writtenFiles secondFiles;
  writeInto(first, firstFiles);
  writeInto(second, secondFiles);
  ASSERT_EQ(firstFiles.files, secondFiles.files);
  for (const fs::path& file : firstFiles.files) {
    EXPECT_EQ(readOut(first, file.string()), readOut(second, file.string())) << file;
  }
}

TEST(WrittenOutputs, AFolderThatCannotBeMadeIsAnOutputError) {
  const harness::scratchDirectory directory;
  directory.write("out", "a file where OUT should be");
  lumaroMark::writtenFiles files;
  EXPECT_THROW(writeInto(directory, files), lumaroMark::outputError);
}

}  // namespace
