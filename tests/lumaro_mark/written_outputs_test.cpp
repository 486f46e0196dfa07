// writeOutputs into a fresh OUT: the worksheet kept byte for byte but its Grade and Feedback
// comments, the feedback folders in zips as the platform's upload takes them, split at the
// size, and the same bytes from the same marks twice.
#include "written_outputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "feedback_page.h"
#include "outputs_fixture.h"
#include "run_program.h"
#include "worksheet.h"
#include "zip_listing.h"

namespace {

namespace fs = std::filesystem;

std::string goldenFile(const std::string& name) {
  std::ifstream file(std::string(OUTPUTS_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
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

// The bytes of a sheet outside the Grade and Feedback comments cells of its rows.
std::string bytesButGradesAndComments(const moodle::worksheet& sheet) {
  std::vector<moodle::cellSpan> spans;
  for (const std::vector<moodle::cellSpan>& row : sheet.cells) {
    spans.push_back(row[sheet.columns.grade]);
    spans.push_back(row[sheet.columns.feedbackComments]);
  }
  std::sort(spans.begin(), spans.end(),
            [](const moodle::cellSpan& a, const moodle::cellSpan& b) { return a.begin < b.begin; });
  std::string kept;
  std::size_t at = 0;
  for (const moodle::cellSpan& span : spans) {
    kept += sheet.bytes.substr(at, span.begin - at) + "|";
    at = span.end;
  }
  return kept + sheet.bytes.substr(at);
}

TEST(WrittenOutputs, WorksheetKeptButItsGradeAndFeedbackComments) {
  const harness::scratchDirectory directory;
  lumaroMark::writtenFiles files;
  writeInto(directory, files);
  const std::string filled = readOut(directory, "worksheet.csv");
  EXPECT_EQ(bytesButGradesAndComments(moodle::parseWorksheet(filled, "filled")),
            bytesButGradesAndComments(
                moodle::parseWorksheet(outputsFixture::fixtureWorksheet(), "downloaded")));
  EXPECT_EQ(filled, goldenFile("worksheet.csv"));
  const moodle::worksheet sheet = moodle::parseWorksheet(filled, "filled");
  const std::vector<std::string> grades = {"10.00", "3.33", "0.00", "", "0.00"};
  for (std::size_t i = 0; i < grades.size(); ++i) {
    const moodle::cellSpan grade = sheet.cells[i][sheet.columns.grade];
    EXPECT_EQ(filled.substr(grade.begin, grade.end - grade.begin), grades[i]) << i;
  }
}

TEST(WrittenOutputs, EveryFileInItsPlace) {
  const harness::scratchDirectory directory;
  lumaroMark::writtenFiles files;
  writeInto(directory, files);
  const std::vector<fs::path> expected = {
      "worksheet.csv",     "feedback.zip",   "summary.html",     "summary.tsv",
      "results/41.json",   "results/7.json", "results/262.json", "results/3.json",
      "results/1015.json", "junit.xml"};
  EXPECT_EQ(files.files, expected);
  for (const fs::path& file : expected) EXPECT_TRUE(fs::exists(directory.path / "out" / file));
}

// Each folder's files as the upload takes them: the page, and beside it the step-through page
// of each part that is not right.
std::vector<std::string> expectedEntries() {
  return {
      feedbackFolders[0] + "/feedback.html",          feedbackFolders[1] + "/feedback.html",
      feedbackFolders[1] + "/pt1b-solver-steps.html", feedbackFolders[2] + "/feedback.html",
      feedbackFolders[2] + "/pt1b-solver-steps.html", feedbackFolders[3] + "/feedback.html",
  };
}

TEST(WrittenOutputs, FeedbackZipHoldsAPagePerStudentWhoHandedIn) {
  const harness::scratchDirectory directory;
  lumaroMark::writtenFiles files;
  writeInto(directory, files);
  const std::vector<zipListing::entry> entries =
      zipListing::entriesOf(readOut(directory, "feedback.zip"));
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const zipListing::entry& entry : entries) names.push_back(entry.name);
  ASSERT_EQ(names, expectedEntries());
  const classMarks marks = outputsFixture::fixtureClass();
  EXPECT_EQ(entries[0].bytes, lumaroMark::feedbackPage(marks.students[0], 10));
  EXPECT_EQ(entries[1].bytes, lumaroMark::feedbackPage(marks.students[1], 10));
  EXPECT_EQ(entries[2].bytes, marks.students[1].parts[0].stepPage);
  EXPECT_EQ(entries[5].bytes, lumaroMark::feedbackPage(marks.students[4], 10));
  // Fixed times: the zip's bytes depend on its entries alone.
  for (const zipListing::entry& entry : entries) EXPECT_EQ(entry.modified, entries[0].modified);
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
    std::map<std::string, std::size_t> zipOf;
    for (std::size_t i = 0; fs::exists(directory.path / "out" / lumaroMark::feedbackZipName(i));
         ++i) {
      const std::string zip = readOut(directory, lumaroMark::feedbackZipName(i));
      const std::vector<zipListing::entry> entries = zipListing::entriesOf(zip);
      EXPECT_FALSE(entries.empty());
      std::set<std::string> folders;
      for (const zipListing::entry& entry : entries) {
        names.push_back(entry.name);
        const std::string folder = entry.name.substr(0, entry.name.find('/'));
        const auto [zipOfFolder, first] = zipOf.emplace(folder, i);
        EXPECT_EQ(zipOfFolder->second, i) << folder << " split between two zips";
        folders.insert(folder);
      }
      // Only a folder larger than the size alone makes a zip larger than it.
      if (folders.size() > 1) {
        EXPECT_LE(zip.size(), size);
      }
    }
    EXPECT_EQ(names, expectedEntries()) << size;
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
