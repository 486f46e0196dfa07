// What a student handed in, sorted into what is marked: hand work (a trace, a time-out table)
// and programs (a C, C++ or Python source with its folder's other files), each with the part
// of the rubric its name gives, where it gives one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumaroMark {

// text with the ASCII letters in lower case: names of files and emails are compared so.
std::string lowerCase(std::string_view text);

// A file as the student handed it in: its path in the student's folder, archives' names
// included, shown as safe text, and its bytes.
struct handedFile {
  std::string path;
  std::string bytes;
};

enum class sourceLanguage { c, cpp, python };

// A program: the source that holds its main (or the Python file that is run) and the files
// compiled and copied with it.
struct handedProgram {
  std::string part;  // the part its name gives, or empty
  sourceLanguage language;
  const handedFile* main = nullptr;         // the file named as the program's source
  std::vector<const handedFile*> compiled;  // the sources compiled with it, main first
  std::vector<const handedFile*> copied;    // every file of its folder, put into its box
};

// A piece of hand work: a trace or a table, with the part its name gives, or empty.
struct handWork {
  std::string part;
  const handedFile* file = nullptr;
};

struct sortedWork {
  std::vector<handWork> pieces;  // traces and tables
  std::vector<handedProgram> programs;
  std::vector<std::string> ignored;  // files that are neither, by path: shown, not marked
};

// The part a file's name gives ("pt1ab-solver.txt", "Trace5.c", "P3B.txt"), or empty.
std::string partOfName(std::string_view path);

// The name of the file after its folders.
std::string_view baseName(std::string_view path);

// Sorts the files of one student. The files must outlive the result.
sortedWork sortWork(const std::vector<handedFile>& files);

}  // namespace lumaroMark
