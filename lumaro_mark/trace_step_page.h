// The step-through page of a wrong trace, as backoff-explain --html writes it. The trace page
// is written for a process of its own (it reads through the one reader of its process and may
// end it), so it is made by backoff-explain itself, installed beside this program, run on the
// student's bytes and the variant's numbers handed over in memory. The student's name for the
// file reaches its command line only as the value of --label, in the same argument, so that
// it is never read as an option or as a file to open.
#pragma once

#include <string>
#include <string_view>

namespace lumaroMark {

// The page of trace as a trace of program on the numbers file numbersText, titled with the
// trace's name as the student gave it, or empty when no page can be made (no backoff-explain
// beside this program, a trace too long for a page, a trace that is right after all).
std::string traceStepPage(std::string_view program, std::string_view trace,
                          std::string_view traceName, std::string_view numbersText);

}  // namespace lumaroMark
