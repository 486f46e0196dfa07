// Zips written for Moodle's upload of feedback files: the same bytes for the same entries in
// every time zone, every name flagged UTF-8, and read back as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "run_program.h"
#include "submissions.h"
#include "zip_writer.h"

namespace {

// Three entries for two students, the second of whom has two files. The names hold letters outside
// ASCII, so the flag on them matters.
const std::vector<moodle::zipEntry> handOut = {
    {"Ana García_41_assignfeedback_file/Lumaro_part1_rn.txt", "17 3 99\n"},
    {"Zoë ONeill_262_assignfeedback_file/Lumaro_part1_rn.txt", "4 5 6\n"},
    {"Zoë ONeill_262_assignfeedback_file/exercise.txt", std::string(5000, 'x')},
};

// Runs make with the time zone TZ.
template <class Make>
std::string inTimeZone(const char* zone, Make make) {
  const char* before = std::getenv("TZ");
  // Copied before the zone is changed, since setenv may overwrite or free what getenv returned.
  // After that the old pointer is only tested for null, which tells an unset TZ from an empty one.
  const std::string kept = before != nullptr ? before : "";
  ::setenv("TZ", zone, 1);
  ::tzset();
  std::string made = make();
  if (before != nullptr) {
    ::setenv("TZ", kept.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  return made;
}

TEST(ZipWriter, TheSameEntriesMakeTheSameBytesInEveryTimeZone) {
  const std::string once = moodle::zipBytes(handOut);
  EXPECT_EQ(moodle::zipBytes(handOut), once);
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "Pacific/Chatham"}) {
    EXPECT_EQ(inTimeZone(zone, [] { return moodle::zipBytes(handOut); }), once) << zone;
  }
}

TEST(ZipWriter, EveryEntryCarriesTheUtf8Flag) {
  const std::string zip = moodle::zipBytes(handOut);
  std::size_t entries = 0;
  // Walks the directory records by their signature, stepping past its four bytes after each find.
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
       at = zip.find("PK\x01\x02", at + 4)) {
    // The flags are two bytes at offset 8 of the record, low byte first, so bit 11 is bit 3 of the
    // byte at offset 9, which is 0x08.
    const auto flags = static_cast<unsigned char>(zip.at(at + 9));
    EXPECT_NE(flags & 0x08, 0) << "entry " << entries;  // bit 11 of the flags
    ++entries;
  }
  // Without this count the test would pass on an archive in which no record was found.
  EXPECT_EQ(entries, handOut.size());
}

TEST(ZipWriter, WhatIsWrittenReadsBack) {
  const harness::scratchDirectory directory;
  directory.write("handout.zip", moodle::zipBytes(handOut));
  const moodle::classSubmissions read = moodle::readSubmissions(directory.path / "handout.zip");
  // The lines below index both students, so a wrong count must stop the test here.
  ASSERT_EQ(read.students.size(), 2U);
  EXPECT_EQ(read.students[0].folder, "Ana García_41_assignfeedback_file");
  EXPECT_EQ(read.students[0].participant, 41);
  ASSERT_EQ(read.students[1].files.size(), 2U);
  EXPECT_EQ(read.students[1].files[1].shownName, "exercise.txt");
  EXPECT_EQ(read.students[1].files[1].bytes, handOut[2].bytes);
  EXPECT_TRUE(read.notes.empty());
}

}  // namespace
