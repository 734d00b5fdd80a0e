#pragma once
// Every attribute row of a drive's table, for the short self-test answer.
#include <string>
#include <vector>

#include "json/fields.h"
#include "model/smartRaidShortTestData.h"
#include "procParser/parser.h"

namespace kelvane::collectors::smart {

// True for a full row after the header; the header row (its second word holds
// "ATTRIBUTE_NAME") sets header instead. The banner lines above it are no attributes.
bool isValidAttribute(bool& header, const std::vector<std::string>& words);

// One record per attribute row, in table order, each from its own row (names repeat: several
// vendor attributes print as Unknown_Attribute); absent when there is none.
json::List<model::SMARTShortTestAttributeValues> parseSMARTValuesAfterShortTest(
    const procParser::Data& data);

}  // namespace kelvane::collectors::smart
