/*
 * A small tree of performance records is encoded and compared with the full indented text, which
 * fixes key names, their order and which keys may be missing. Optional lists that were never set
 * leave no key, while a value record is written with all its members even when they are zero or
 * empty.
 */
#include "model/performanceCounter.h"

#include <gtest/gtest.h>

#include "json/encode.h"

namespace kelvane::model::generic {
namespace {

TEST(GenericCounterRecords, EmptyOptionalKeysAreLeftOutButValuesStayWhole) {
  Performance p;
  p.Objects.emplace();
  Object o;
  o.Name = "cpu";
  // Its Instances stay absent, so the expected text has only a name for "idle", with no null and
  // no empty list.
  Counter bare;
  bare.Name = "idle";
  Counter withInstance;
  withInstance.Name = "busy";
  // emplace() makes the optional list present and returns it, so the instance can be added at
  // once. The empty braces give a default value, which must still print four keys.
  withInstance.Instances.emplace().push_back(Instance{"_Total", {}});
  o.Counters.emplace() = {bare, withInstance};
  p.Objects->push_back(o);
  auto text = json::Marshal(p);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\n"
            "   \"object\": [\n"
            "      {\n"
            "         \"name\": \"cpu\",\n"
            "         \"counters\": [\n"
            "            {\n"
            "               \"name\": \"idle\"\n"
            "            },\n"
            "            {\n"
            "               \"name\": \"busy\",\n"
            "               \"instances\": [\n"
            "                  {\n"
            "                     \"name\": \"_Total\",\n"
            "                     \"value\": {\n"
            "                        \"type\": 0,\n"
            "                        \"valueInt64\": 0,\n"
            "                        \"valueFloat64\": 0,\n"
            "                        \"valueString\": \"\"\n"
            "                     }\n"
            "                  }\n"
            "               ]\n"
            "            }\n"
            "         ]\n"
            "      }\n"
            "   ]\n"
            "}\n");
}

}  // namespace
}  // namespace kelvane::model::generic
