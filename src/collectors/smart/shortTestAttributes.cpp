/*
 * Collects the rows of a parsed attribute table into a list. The loop passes one header flag
 * through isValidAttribute, so rows count only after the heading line has been seen.
 */
#include "collectors/smart/shortTestAttributes.h"

#include "collectors/smart/smartValues.h"

namespace kelvane::collectors::smart {

bool isValidAttribute(bool& header, const std::vector<std::string>& words) {
  if (words.size() < 2) return false;
  if (words[1].find("ATTRIBUTE_NAME") != std::string::npos) {
    header = true;
    return false;
  }
  return header && words.size() >= attributeColumns;
}

json::List<model::SMARTShortTestAttributeValues> parseSMARTValuesAfterShortTest(
    const procParser::Data& data) {
  json::List<model::SMARTShortTestAttributeValues> attributes;
  bool header = false;
  for (const auto& line : data.Lines) {
    if (!isValidAttribute(header, line.Values)) continue;
    // Created at the first row, so a table without rows leaves the list absent rather than empty.
    if (!attributes) attributes.emplace();
    auto& attribute = attributes->emplace_back();
    attribute.Name = line.Values[1];
    fillAttributeRow(attribute, line.Values);
  }
  return attributes;
}

}  // namespace kelvane::collectors::smart
