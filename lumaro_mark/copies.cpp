/*
 * Runs the checkers on handed-in work again with other variants' numbers and stores the first fit
 * in the part. Both searches walk a set in its order, pass over the student's own variant by name
 * and stop at the first match, so later variants are not tried. The lookups by name return
 * pointers into the context's sets, which stay valid as long as those sets are neither changed nor
 * destroyed.
 */
#include "copies.h"

namespace lumaroMark {
namespace {

// Empty for a variant that has no owner, so copiedVariant can be set while copiedFrom stays empty.
std::string ownersOf(const markingContext& context, const std::string& variant) {
  const auto found = context.variantOwners.find(variant);
  if (found == context.variantOwners.end()) return {};
  std::string names;
  for (const std::string& name : found->second) names += (names.empty() ? "" : ", ") + name;
  return names;
}

}  // namespace

void findTraceCopy(const markingContext& context, const traceCheck::traceProgram& program,
                   std::string_view trace, strictness strict, const std::string& own,
                   partMark& part) {
  const int64_t slots = partNamed(context.rules, trace5Part)->minimumSlots;
  for (const numbersFile& variant : context.backoff.variants) {
    if (variant.name == own) continue;
    if (checkTraceOf(program, trace, variant.numbers, strict, slots).right) {
      part.copiedVariant = variant.name;
      part.copiedFrom = ownersOf(context, variant.name);
      return;
    }
  }
  // Reached when no other variant fits. An example with the same text as the own variant is
  // skipped, since it would check the trace against the student's own numbers again.
  if (context.example &&
      context.example->text != (backoffVariantNamed(context, own)
                                    ? backoffVariantNamed(context, own)->text
                                    : std::string()) &&
      checkTraceOf(program, trace, context.example->numbers, strict, slots).right) {
    part.rightForExample = true;
  }
}

void findTableCopy(const markingContext& context, std::string_view table, const std::string& own,
                   partMark& part) {
  if (!context.timeout) return;
  for (const timeoutVariant& variant : context.timeout->variants) {
    if (variant.name == own) continue;
    // Tables are compared as written, whereas findTraceCopy takes its strictness from the caller.
    if (checkTableOf(table, variant.settings, strictness::asWritten).right) {
      part.copiedVariant = variant.name;
      part.copiedFrom = ownersOf(context, variant.name);
      return;
    }
  }
}

const numbersFile* backoffVariantNamed(const markingContext& context, const std::string& name) {
  for (const numbersFile& variant : context.backoff.variants) {
    if (variant.name == name) return &variant;
  }
  return nullptr;
}

const timeoutVariant* timeoutVariantNamed(const markingContext& context, const std::string& name) {
  if (!context.timeout) return nullptr;
  for (const timeoutVariant& variant : context.timeout->variants) {
    if (variant.name == name) return &variant;
  }
  return nullptr;
}

}  // namespace lumaroMark
