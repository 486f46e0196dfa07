// What a class handed in, read from Moodle's zip, from the folder it unpacks to and from the
// students' own archives: names in any encoding shown as text, and every path out of the
// folder, link, bomb and flood left out and said.
#include "submissions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "run_program.h"
#include "stored_zip.h"
#include "zip_writer.h"

namespace {

namespace fs = std::filesystem;

// What one student's folder must give. The participant is empty when the folder's name holds no
// number, as with "alice".
struct expectedStudent {
  std::string folder;
  std::optional<int64_t> participant;
  std::string fullName;
  std::vector<std::pair<std::string, std::string>> files;  // shown name, bytes
  std::vector<std::string> notes;
};

// Compares students, files and notes in order, so a test also fixes the order in which the reader
// gives them. It leaves the notes on the whole class to the caller.
void expectStudents(const moodle::classSubmissions& read,
                    const std::vector<expectedStudent>& expected) {
  // A differing count ends this helper before the loop indexes past the shorter list; the calling
  // test itself goes on.
  ASSERT_EQ(read.students.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const moodle::studentSubmission& student = read.students[i];
    SCOPED_TRACE(expected[i].folder);
    EXPECT_EQ(student.folder, expected[i].folder);
    EXPECT_EQ(student.participant, expected[i].participant);
    EXPECT_EQ(student.fullName, expected[i].fullName);
    std::vector<std::pair<std::string, std::string>> files;
    for (const moodle::submittedFile& file : student.files) {
      files.emplace_back(file.shownName, file.bytes);
    }
    EXPECT_EQ(files, expected[i].files);
    EXPECT_EQ(student.notes, expected[i].notes);
  }
}

// Folder names as Moodle makes them: the full name, the participant number, then a fixed ending.
// The tests expect 41 and 262 to be read from these two.
const std::string ana = "Ana García_41_assignsubmission_file";
const std::string zoe = "Zoë ONeill_262_assignsubmission_file";

// Puts the bytes in a file first, since readSubmissions takes a path. The scratch directory lives
// until the read has returned.
moodle::classSubmissions readZip(const std::string& zip) {
  const harness::scratchDirectory directory;
  directory.write("submissions.zip", zip);
  return moodle::readSubmissions(directory.path / "submissions.zip");
}

// One row of the table: the archive's bytes, what each student must get from it, and the notes
// that belong to no student.
struct zipCase {
  std::string name;
  std::string zip;
  std::vector<expectedStudent> students;
  std::vector<std::string> classNotes;
};

// Builds the table anew on each call. Two tests use it: one reads every row, the other looks up
// "Moodle's download" by its name, so a renamed row must be renamed there too.
std::vector<zipCase> zipCases() {
  // Of these ten entries only ok.txt is kept. Six are left out with a note each, while the three
  // hidden ones, under __MACOSX or with a name or folder that starts with a dot, are expected to
  // vanish without one.
  const std::string hostile = fixtures::storedZip({
      {"ok.txt", "kept"},
      {"../evil.txt", "x"},
      {"src/../../evil.txt", "x"},
      {"..\\evil.txt", "x"},
      {"/etc/passwd", "x"},
      {"C:/boot.ini", "x"},
      {"__MACOSX/._ok.txt", "x"},
      {".hidden", "x"},
      {"src/.git/config", "x"},
      {"P3A.txt", "/etc/shadow", true, true},
  });
  // The first name is split in two literals because a hex escape takes in every hex digit that
  // follows, and the "e" after \xE1 is one. In code page 437 the two bytes are ü and ß, which
  // gives Grüße.txt.
  const std::string encodings = fixtures::storedZip({
      {"Gr\x81\xE1"
       "e.txt",
       "cp437", false},
      {"Zoë.txt", "utf-8 without the flag", false},
      {"bad\xFF.txt", "flagged and not utf-8", true},
      {"tab\there.txt", "a control character", true},
  });
  std::vector<moodle::zipEntry> flood;
  std::vector<std::pair<std::string, std::string>> firstOfFlood;
  for (int i = 0; i < 250; ++i) {
    // Adding 1000 and dropping the first digit pads the number to three places: 7 becomes 1007,
    // then "007". The names run from f000.txt to f249.txt.
    flood.push_back({"f" + std::to_string(1000 + i).substr(1) + ".txt", "x"});
    // Only the first 200 are expected back, so the note on the limit has to name f200.txt, the
    // 201st file.
    if (i < 200) firstOfFlood.emplace_back("many.zip/" + flood.back().name, "x");
  }
  // The 30 MiB entry alone passes the limit of 20 MiB. The file before it must be kept, and the
  // one after it must not appear, as reading ends at the entry that goes over.
  const std::string bomb = moodle::zipBytes({{"small.txt", "first"},
                                             {"big.txt", std::string(std::size_t{30} << 20, '0')},
                                             {"after.txt", "never reached"}});
  std::vector<fixtures::storedEntry> escapes;
  std::vector<std::string> escapeNotes;
  // Sixty bad paths against a limit of fifty notes: numbers 0 to 49 are each told, and the ten
  // others share the single closing line added below.
  for (int i = 0; i < 60; ++i) {
    escapes.push_back({"../" + std::to_string(i), "x"});
    if (i < 50) {
      escapeNotes.push_back("escapes.zip/../" + std::to_string(i) +
                            ": left out: a path that leaves the folder (..)");
    }
  }
  escapeNotes.emplace_back("more left out, not listed");
  // Archives whose files are all left out still count their own bytes.
  const std::string quiet =
      fixtures::storedZip({{".hidden", std::string(std::size_t{3} << 20, 'x')}});
  std::vector<moodle::zipEntry> quietOnes;
  quietOnes.reserve(10);
  // Ten archives of a little over 3 MiB each. The first six, q0 to q5, come to about 18 MiB and
  // fit; q6 would bring the sum to about 21 MiB, so the note must name q6.zip and cover the rest.
  for (int i = 0; i < 10; ++i) quietOnes.push_back({"q" + std::to_string(i) + ".zip", quiet});
  // A file from a student's archive is shown with the archive's own name in front, as in
  // work.zip/homework/main.c. A student whose archive yields nothing is still expected, with no
  // files and the notes that say why. Notes about entries in no student's folder go to the class,
  // the last list of each row.
  return {
      {"a zip of many paths out of the folder",
       moodle::zipBytes({{ana + "/escapes.zip", fixtures::storedZip(escapes)}}),
       {{ana, 41, "Ana García", {}, escapeNotes}},
       {}},
      {"archives of archives",
       moodle::zipBytes({{ana + "/nested.zip", moodle::zipBytes(quietOnes)}}),
       {{ana,
         41,
         "Ana García",
         {},
         {"nested.zip/q6.zip: left out, and all that follows: more than 20 MiB unpacked"}}},
       {}},
      {"Moodle's download",
       moodle::zipBytes({{ana + "/P3A.txt", "table"},
                         {ana + "/traces/pt1b.txt", "trace"},
                         {zoe + "/src/main.c", "int main(void) { return 0; }\n"}}),
       {{ana, 41, "Ana García", {{"P3A.txt", "table"}, {"traces/pt1b.txt", "trace"}}, {}},
        {zoe, 262, "Zoë ONeill", {{"src/main.c", "int main(void) { return 0; }\n"}}, {}}},
       {}},
      {"a student's zip with folders",
       moodle::zipBytes({{ana + "/work.zip", moodle::zipBytes({{"homework/main.c", "c"},
                                                               {"homework/sub/x.py", "py"}})}}),
       {{ana,
         41,
         "Ana García",
         {{"work.zip/homework/main.c", "c"}, {"work.zip/homework/sub/x.py", "py"}},
         {}}},
       {}},
      {"a zip that reaches out of the folder",
       moodle::zipBytes({{ana + "/work.zip", hostile}}),
       {{ana,
         41,
         "Ana García",
         {{"work.zip/ok.txt", "kept"}},
         {"work.zip/../evil.txt: left out: a path that leaves the folder (..)",
          "work.zip/src/../../evil.txt: left out: a path that leaves the folder (..)",
          // libarchive reads a backslash of a zip's name as the separator it stands for.
          "work.zip/../evil.txt: left out: a path that leaves the folder (..)",
          "work.zip//etc/passwd: left out: an absolute path",
          "work.zip/C:/boot.ini: left out: an absolute path",
          "work.zip/P3A.txt: left out: a link or a special file"}}},
       {}},
      {"names in other encodings",
       moodle::zipBytes({{ana + "/names.zip", encodings}}),
       {{ana,
         41,
         "Ana García",
         {{"names.zip/Grüße.txt", "cp437"},
          {"names.zip/Zoë.txt", "utf-8 without the flag"},
          {"names.zip/tab\\x09here.txt", "a control character"}},
         {"names.zip: an entry left out: its name is marked UTF-8 and is not"}}},
       {}},
      {"more files than a student may hand in",
       moodle::zipBytes({{ana + "/many.zip", moodle::zipBytes(flood)}}),
       {{ana,
         41,
         "Ana García",
         firstOfFlood,
         {"many.zip/f200.txt and what follows: left out: more than 200 files"}}},
       {}},
      {"a zip bomb",
       moodle::zipBytes({{ana + "/bomb.zip", bomb}, {zoe + "/P3A.txt", "table"}}),
       {{ana,
         41,
         "Ana García",
         {{"bomb.zip/small.txt", "first"}},
         {"bomb.zip/big.txt: left out, and all that follows: more than 20 MiB unpacked"}},
        {zoe, 262, "Zoë ONeill", {{"P3A.txt", "table"}}, {}}},
       {}},
      {"files outside the students' folders",
       fixtures::storedZip({{"readme.txt", "x"},
                            {"../" + ana + "/P3A.txt", "x"},
                            {"alice/P3A.txt", "table"},
                            {".DS_Store", "x"}}),
       {{"alice", std::nullopt, "alice", {{"P3A.txt", "table"}}, {}}},
       {"readme.txt: in no student's folder",
        "../" + ana + "/P3A.txt: left out: a path that leaves the folder (..)"}},
  };
}

// Runs the whole table. The class notes are compared here because expectStudents looks at the
// students alone.
TEST(Submissions, AZipIsReadStudentByStudent) {
  for (const zipCase& c : zipCases()) {
    SCOPED_TRACE(c.name);
    const moodle::classSubmissions read = readZip(c.zip);
    expectStudents(read, c.students);
    EXPECT_EQ(read.notes, c.classNotes);
  }
}

// The archive also holds entries for the folders homework and homework/src. The expected result
// shows that they count neither as files nor as something left out.
TEST(Submissions, AStudentsTarIsUnpackedAsAZipIs) {
  // A .tar.gz as tar writes one.
  const harness::scratchDirectory directory;
  const fs::path work = directory.path / "homework";
  fs::create_directories(work / "src");
  // The temporary stream is closed at the end of this statement, so the byte is written out before
  // tar reads the file.
  std::ofstream(work / "src" / "main.c") << "c";
  // The folder is given by its relative name, so the names in the archive begin with homework/ and
  // not with the path of the scratch directory.
  ASSERT_EQ(harness::runIn(directory, "/bin/tar", {"-czf", "work.tar.gz", "homework"}).exitStatus,
            0);
  const std::string tar = directory.read("work.tar.gz");
  const moodle::classSubmissions read = readZip(moodle::zipBytes({{ana + "/work.tar.gz", tar}}));
  expectStudents(read, {{ana, 41, "Ana García", {{"work.tar.gz/homework/src/main.c", "c"}}, {}}});
}

// Makes the parent folders first, since an ofstream creates none. The stream closes with the
// statement, so a read that follows sees all the bytes.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes the files of the "Moodle's download" row to disk, in another order, and expects the same
// result as from the zip. The order of the files must therefore come from the reader and not from
// the order of creation.
TEST(Submissions, TheUnpackedFolderReadsAsTheZip) {
  const harness::scratchDirectory directory;
  const fs::path folder = directory.path / "submissions";
  writeFile(folder / ana / "traces" / "pt1b.txt", "trace");
  writeFile(folder / ana / "P3A.txt", "table");
  writeFile(folder / zoe / "src" / "main.c", "int main(void) { return 0; }\n");
  // This file and the next stand for what a Mac leaves behind. The row used for comparison has no
  // notes, so both must be dropped silently.
  writeFile(folder / zoe / ".DS_Store", "x");
  writeFile(folder / zoe / "__MACOSX" / "._main.c", "x");
  // Kept in a variable because the iterator found below points into it and is used until the end
  // of the test.
  const std::vector<zipCase> cases = zipCases();
  const auto download = std::find_if(
      cases.begin(), cases.end(), [](const zipCase& c) { return c.name == "Moodle's download"; });
  // Has to stop the test here, as the next line reads through the iterator.
  ASSERT_NE(download, cases.end());
  expectStudents(moodle::readSubmissions(folder), download->students);
}

// Puts links at both levels, in a student's folder and beside the folders, together with a named
// pipe. Only the one regular file may be read.
TEST(Submissions, NothingOnDiskIsFollowedThroughALinkNorWaitedFor) {
  const harness::scratchDirectory directory;
  const fs::path folder = directory.path / "submissions";
  writeFile(folder / ana / "P3B.txt", "table");
  fs::create_symlink("/etc/shadow", folder / ana / "P3A.txt");
  fs::create_symlink("/etc", folder / ana / "etc");
  // Opening a pipe to read blocks until someone opens it to write, and nobody does here. A reader
  // that opened it before checking its type would hang the test.
  ASSERT_EQ(::mkfifo((folder / ana / "P3C.txt").c_str(), 0600), 0);
  // Named like a student's folder but a link, so it must give no student at all, only a note for
  // the class.
  fs::create_symlink("/etc", folder / "Eve Evil_9_assignsubmission_file");
  writeFile(folder / "stray.txt", "x");
  const moodle::classSubmissions read = moodle::readSubmissions(folder);
  // The notes stand in byte order of the names, not in the order of creation: capitals sort before
  // small letters, so "etc" comes after P3C.txt though it was made before it.
  expectStudents(read, {{ana,
                         41,
                         "Ana García",
                         {{"P3B.txt", "table"}},
                         {"P3A.txt: left out: a symbolic link, not followed",
                          "P3C.txt: left out: not a regular file",
                          "etc: left out: a symbolic link, not followed"}}});
  EXPECT_EQ(read.notes,
            (std::vector<std::string>{
                "Eve Evil_9_assignsubmission_file: left out: a symbolic link, not followed",
                "stray.txt: in no student's folder"}));
}

// A path that does not exist and a file that is no archive must both end in submissionsError, so a
// caller has one type to catch.
TEST(Submissions, WhatIsNeitherAZipNorAFolderIsTrouble) {
  const harness::scratchDirectory directory;
  directory.write("notes.txt", "not a zip");
  for (const fs::path& given : {directory.path / "missing.zip", directory.path / "notes.txt"}) {
    EXPECT_THROW(moodle::readSubmissions(given), moodle::submissionsError) << given;
  }
}

// The flag tells whether a name that is not UTF-8 may be read as code page 437. What cannot be
// shown as text is written as \x and two capital hex digits for each byte.
TEST(Submissions, NamesAreShownAsText) {
  struct nameCase {
    std::string raw;
    bool cp437;
    std::string shown;
  };
  // A valid UTF-8 name is kept whatever the flag says, as both Zoë rows show. The same bytes
  // \x81\xE1 become üß with the flag and escapes without it. Control characters are escaped either
  // way, and the last row is valid UTF-8 for one, U+009B, so both of its bytes are escaped.
  const std::vector<nameCase> cases = {
      {"Zoë.txt", false, "Zoë.txt"},
      {"Zoë.txt", true, "Zoë.txt"},
      {"Gr\x81\xE1"
       "e.txt",
       true, "Grüße.txt"},
      {"Gr\x81\xE1"
       "e.txt",
       false, "Gr\\x81\\xE1e.txt"},
      {"line\nbreak", false, "line\\x0Abreak"},
      {"esc\x1B[31m", true, "esc\\x1B[31m"},
      {"c1\xC2\x9B", false, "c1\\xC2\\x9B"},
  };
  for (const nameCase& c : cases)
    EXPECT_EQ(moodle::shownFileName(c.raw, c.cp437), c.shown) << c.raw;
}

}  // namespace
