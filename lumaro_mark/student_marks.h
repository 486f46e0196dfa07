// What the marking of a class yields, student by student and part by part: the one record
// from which the worksheet, the feedback pages, the summary, the results files and junit.xml
// are all written. Marking fills it; the writers only read it.
#pragma once

#include <string>
#include <vector>

namespace lumaroMark {

// How one run of a student's program ended, as the sandbox's run record says.
enum class runEnd {
  finished,      // exited 0 after its output
  nonZeroExit,   // exited with another status
  crashed,       // ended by a signal of its own (a fault, an abort)
  cpuLimit,      // ran out of CPU seconds
  wallLimit,     // ran past the wall-clock limit
  outputLimit,   // printed more than the output limit
  memoryLimit,   // ran out of address space
  processLimit,  // could not start more processes
  notRun         // never started (no working sandbox, no compiled program)
};

// One run of a program on one variant: the student's own or a hidden one made on the spot.
struct programRun {
  std::string variant;  // "012" for the student's own, "hidden 1" ... for the others
  bool right = false;   // the checker's verdict on what it printed
  runEnd end = runEnd::finished;
  std::string firstWrong;      // the checker's first fault, as it words it; empty when right
  std::string firstWrongRule;  // the rule it breaks, without the variant's values, or empty
};

// One part of the rubric (pt1b, pt1ab, pt1c, trace5, trace6, rtt-table) as it was marked.
struct partMark {
  std::string part;              // the rubric's name of the part
  std::string source;            // the file it was marked from, as the student named it (raw bytes)
  bool program = false;          // a program that was run; else hand work that was checked
  bool handedIn = false;         // something was found for this part
  double points = 0;             // earned, in the worksheet's scale
  double maxPoints = 0;          // the part's share of the worksheet's maximum grade
  bool right = false;            // hand work: the checker's verdict; a program: every run right
  std::string firstWrong;        // the first wrong line or cell with why, in the checker's words
  std::string firstWrongRule;    // the rule it breaks, without the variant's values, or empty
  std::string explained;         // the checker's explained text of the student's own variant
  std::string stepPage;          // the checker's stand-alone step-through page, for wrong work
  std::string compileMessages;   // the compiler's errors and warnings, as it printed them
  std::vector<programRun> runs;  // a program's runs, the student's own variant first
  std::string copiedVariant;     // right for this other variant of the set ("012")
  std::string copiedFrom;        // whose variant that is: for the teacher only
  bool rightForExample = false;  // right for the example numbers file, not the variant
  std::string trouble;           // why the part could not be marked, if it could not
};

// One row of the worksheet and everything marked for that student.
struct studentMark {
  std::string identifier;  // the worksheet's "Participant 41"
  std::string number;      // "41": the number of the identifier
  std::string fullName;
  std::string email;      // the key between the worksheet, class.tsv and the submissions
  std::string variant;    // the student's variant of the set, from class.tsv
  bool handedIn = false;  // a folder was found in the submissions
  bool draft = false;     // the submission is a draft, marked as handed in
  double grade = 0;       // the sum of the parts' points, 0 to the maximum grade
  std::vector<partMark> parts;
  std::vector<std::string> troubles;  // what kept work of this student from being marked
};

// The class as marked.
struct classMarks {
  double maximumGrade = 0;            // the worksheet's "Maximum grade"
  std::vector<studentMark> students;  // in the worksheet's row order
  // What belongs to no row of the worksheet: a folder of the submissions or a student of
  // class.tsv that the worksheet does not have, an email two rows share. For the teacher.
  std::vector<std::string> troubles;
};

}  // namespace lumaroMark
