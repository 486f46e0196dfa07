// A set made for a class (--class WORKSHEET.csv): a variant for each row of Moodle's grading
// worksheet, in its order; class.tsv, which ties each variant to the student's email; and
// handout.zip, each student's files in the folder Moodle's "Upload multiple feedback files in
// a zip" hands to that student alone.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generator_options.h"
#include "worksheet.h"

namespace exercises {

// A file of a set or of a hand-out: its name and its content.
using namedFile = std::pair<std::string, std::string>;

// The worksheet of --class. A setError says why it cannot make a class: it cannot be read, it
// has no rows, or two rows share an email, the key of class.tsv.
moodle::worksheet readClassWorksheet(const std::string& file);

// The class of --class, if given: its worksheet, read by readClassWorksheet(), and the
// count of variants set to its rows. A --count that differs is a setError.
std::optional<moodle::worksheet> classOf(setOptions& given);

// class.tsv: for row i of the sheet, variant variantNames[i].
std::string classListOf(const moodle::worksheet& sheet,
                        const std::vector<std::string>& variantNames);

// Whether this build writes hand-outs: the workbench's has no zips.
bool handOutsAvailable();

// handout.zip: for row i of the sheet, the files handOuts[i] in the row's feedback folder.
std::string handOutZip(const moodle::worksheet& sheet,
                       const std::vector<std::vector<namedFile>>& handOuts);

}  // namespace exercises
