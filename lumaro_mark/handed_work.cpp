/*
 * Sorts one student's files in two passes. The first groups them by folder and makes a program of
 * each source that looks like a starting point, together with the sources and files around it; the
 * second goes through the files in their given order and puts the rest into pieces or ignored.
 * Both passes judge a file by its extension, and partOfName finds the rubric part in its base
 * name. The results hold pointers into the caller's vector, so it must neither change nor go away
 * while they are in use.
 */
#include "handed_work.h"

#include <algorithm>
#include <array>
#include <map>

namespace lumaroMark {

// Only A to Z change, whatever the locale; the bytes of a UTF-8 letter such as "É" stay as they
// are.
std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return lower;
}

namespace {

// A name without its "-", "_" and blanks, lower case: "PT1AB_solver" is "pt1absolver".
std::string squeezed(std::string_view text) {
  std::string kept;
  for (const char c : lowerCase(text)) {
    if (c != '-' && c != '_' && c != ' ') kept += c;
  }
  return kept;
}

// The last dot counts, so "a.tar.gz" gives ".gz", and a leading dot starts no extension: ".txt"
// gives none. It takes a base name, since a dot in a folder's name would count too.
std::string_view extensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

std::string_view folderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

struct languageOf {
  std::string_view extension;
  sourceLanguage language;
};
// sourceOf returns the second row for ".C" by its index, so a C++ row must stay there.
constexpr std::array<languageOf, 6> languages = {{{".c", sourceLanguage::c},
                                                  {".cpp", sourceLanguage::cpp},
                                                  {".cc", sourceLanguage::cpp},
                                                  {".cxx", sourceLanguage::cpp},
                                                  {".c++", sourceLanguage::cpp},
                                                  {".py", sourceLanguage::python}}};

const languageOf* sourceOf(std::string_view name) {
  const std::string extension = lowerCase(extensionOf(name));
  // ".C" is C++ as gcc has it; ".c" is C.
  if (extensionOf(name) == ".C") return &languages[1];
  for (const languageOf& each : languages) {
    if (each.extension == extension) return &each;
  }
  return nullptr;
}

// Files that are read as text: a trace or a table has no extension or a text one.
bool isTextName(std::string_view name) {
  const std::string extension = lowerCase(extensionOf(name));
  return extension.empty() || extension == ".txt" || extension == ".out" || extension == ".log" ||
         extension == ".tsv" || extension == ".csv" || extension == ".text";
}

// A search of the text, not a parse: "main" must start a word and be followed by "(", with only
// spaces or tabs between. "domain(" fails on the letter before it and "main_loop(" on the "_"
// after it.
bool definesMain(std::string_view source) {
  std::size_t at = 0;
  while ((at = source.find("main", at)) != std::string_view::npos) {
    const bool startsWord =
        at == 0 ||
        !(std::isalnum(static_cast<unsigned char>(source[at - 1])) != 0 || source[at - 1] == '_');
    std::size_t after = at + 4;
    while (after < source.size() && (source[after] == ' ' || source[after] == '\t')) ++after;
    if (startsWord && after < source.size() && source[after] == '(') return true;
    at += 4;
  }
  return false;
}

// A Python file is run if it is the only one in its folder, if its name gives a part, or if it
// mentions "__main__"; other Python files are just copied along as modules.
bool isPythonMain(const handedFile& file, std::size_t pythonInFolder) {
  return pythonInFolder == 1 || !partOfName(file.path).empty() ||
         file.bytes.find("__main__") != std::string::npos;
}

void addPrograms(const std::vector<const handedFile*>& folder, sortedWork& sorted) {
  std::map<sourceLanguage, std::vector<const handedFile*>> byLanguage;
  for (const handedFile* file : folder) {
    if (const languageOf* source = sourceOf(baseName(file->path))) {
      byLanguage[source->language].push_back(file);
    }
  }
  // Each main makes a program of its own, and the sources of the same language without a main are
  // compiled into every one of them. With a main in a.c and in b.c and none in util.c, the
  // programs are a.c with util.c and b.c with util.c.
  for (const auto& [language, sources] : byLanguage) {
    for (const handedFile* source : sources) {
      const bool isMain = language == sourceLanguage::python ? isPythonMain(*source, sources.size())
                                                             : definesMain(source->bytes);
      if (!isMain) continue;
      handedProgram program{partOfName(source->path), language, source, {source}, folder};
      if (language != sourceLanguage::python) {
        for (const handedFile* other : sources) {
          if (other != source && !definesMain(other->bytes)) program.compiled.push_back(other);
        }
      }
      sorted.programs.push_back(std::move(program));
    }
  }
}

}  // namespace

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string partOfName(std::string_view path) {
  const std::string name = squeezed(baseName(path));
  // pt1ab before pt1b, which it holds; rtt-table's own tables by their names.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 11> namesToParts = {{
      {"pt1ab", "pt1ab"},
      {"pt1b", "pt1b"},
      {"pt1c", "pt1c"},
      {"trace5", "trace5"},
      {"trace6", "trace6"},
      {"p3a", "rtt-table"},
      {"p3b", "rtt-table"},
      {"p3c", "rtt-table"},
      {"rtttable", "rtt-table"},
      {"rtt", "rtt-table"},
      {"timeout", "rtt-table"},
  }};
  // The first row whose word occurs anywhere in the squeezed name wins, so the order of the rows
  // matters: "My Trace_5.TXT" becomes "mytrace5.txt" and gives "trace5".
  for (const auto& [word, part] : namesToParts) {
    if (name.find(word) != std::string::npos) return std::string(part);
  }
  return {};
}

sortedWork sortWork(const std::vector<handedFile>& files) {
  sortedWork sorted;
  // The map orders the folders by path, so the programs come in that order; files at the top share
  // the empty key.
  std::map<std::string, std::vector<const handedFile*>> folders;
  for (const handedFile& file : files) folders[std::string(folderOf(file.path))].push_back(&file);
  for (const auto& [folder, inFolder] : folders) addPrograms(inFolder, sorted);
  for (const handedFile& file : files) {
    const std::string_view name = baseName(file.path);
    if (sourceOf(name) != nullptr) continue;
    if (isTextName(name)) {
      sorted.pieces.push_back({partOfName(file.path), &file});
    } else {
      const std::string extension = lowerCase(extensionOf(name));
      // Headers are not listed as ignored, because they go into the copied files of their folder's
      // programs.
      if (extension != ".h" && extension != ".hpp" && extension != ".hh") {
        sorted.ignored.push_back(file.path);
      }
    }
  }
  return sorted;
}

}  // namespace lumaroMark
