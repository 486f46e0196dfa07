// Finding the worksheet's columns: by their English headers, else by what their cells hold, so
// that a sheet of a site in another language is read too. The columns differ between
// assignments (one without file submissions has no "Last modified (submission)"), so no
// column is taken by its position alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet_cells.h"

namespace moodle {

// The columns of the header record, with the rows for the content where a header is not
// English; a worksheetError names a column that cannot be found.
worksheetColumns findColumns(const csvRecord& header, const std::vector<csvRecord>& rows,
                             const std::string& name);

// A grade as the sheet writes it: digits with one decimal point or comma ("10.00", "8,5");
// nullopt for anything else.
std::optional<double> decimalValue(std::string_view text);

// The number at the end of an identifier ("Participant 41" has 41), which must follow a word
// and a space; nullopt where there is none.
std::optional<int64_t> participantNumber(std::string_view identifier);

}  // namespace moodle
