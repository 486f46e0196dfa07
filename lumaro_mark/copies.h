// Work that is wrong for the student's own variant may be right for another: another
// student's variant of the set, or the example file the package installs. Such work is told
// as a copy or a mix-up, not as a slip of arithmetic.
#pragma once

#include <string>
#include <string_view>

#include "marking_context.h"
#include "student_marks.h"
#include "trace_programs.h"
#include "work_check.h"

namespace lumaroMark {

// Looks for the variant of the backoff set (other than own) or the example file whose
// numbers make the trace right, and notes it in part: copiedVariant with its owners in
// copiedFrom, or rightForExample.
void findTraceCopy(const markingContext& context, const traceCheck::traceProgram& program,
                   std::string_view trace, strictness strict, const std::string& own,
                   partMark& part);

// The same for the variant's time-out table, among the time-out set's variants.
void findTableCopy(const markingContext& context, std::string_view table, const std::string& own,
                   partMark& part);

}  // namespace lumaroMark
