// A class as the platform hands it over, for tests of lumaro-mark as a whole: a backoff set
// made by the real generator, its class.tsv, the grading worksheet as Moodle 5.0 downloads it
// (byte-order mark, header, quoting) and the "Download all submissions" zip with its folder
// names, "<Full name>_<number>_assignsubmission_file/<path>".
#pragma once

#include <string>
#include <vector>

#include "run_program.h"

namespace markFixture {

// A student of the fixture class: a row of the worksheet and, in class.tsv, a variant.
struct student {
  std::string participant;  // the number of "Participant <number>"
  std::string fullName;
  std::string email;
  std::string variant;  // empty: not in class.tsv
};

// A file handed in: its path under the student's folder, and its bytes.
struct handedIn {
  std::string participant;
  std::string path;
  std::string bytes;
};

// The class of the tests: Ana García (001), Bob Ray (002), Zoë O'Neill (003), Dan Fox (004).
std::vector<student> fixtureStudents();

// The worksheet's text for the students, every Grade and Feedback comments cell empty.
std::string worksheetText(const std::vector<student>& students);

// class.tsv for the students that have a variant.
std::string classListText(const std::vector<student>& students);

// The submissions zip: a folder per student with files, named as the download names it.
std::string submissionsZip(const std::vector<student>& students,
                           const std::vector<handedIn>& files);

// In folder: the set of four variants "set" (seed 11) with its class.tsv, worksheet.csv and
// submissions.zip.
void writeClass(const harness::scratchDirectory& folder, const std::vector<student>& students,
                const std::vector<handedIn>& files);

// The file of variant's folder in the fixture's set: "001/pt1b-solver.txt".
std::string setFile(const harness::scratchDirectory& folder, const std::string& path);

// lumaro-mark on the fixture in folder, --out out, with more options before SUBMISSIONS.
harness::runResult markClass(const harness::scratchDirectory& folder,
                             const std::vector<std::string>& options = {});

// Whether a box can be made here: lumaro-mark --check-sandbox exits 0.
bool sandboxWorks();

}  // namespace markFixture
