#include "collectors/storage/storage.h"

#include <string_view>
#include <unordered_set>

#include "collectors/common/parseInt.h"
#include "collectors/common/readParsed.h"
#include "procParser/parseLines.h"
#include "procParser/procReader.h"
#include "procParser/splitLines.h"
#include "runtime/logger/logger.h"

namespace kelvane::collectors {
namespace {

const procParser::Config kDiskstats{procParser::ModeTabular, true, 0, ""};
const procParser::Config kCommandOutput{procParser::ModeKeyValue, false, 0, " "};

const char* const kFallbackColumns = "KNAME,MAJ:MIN,RM,SIZE,RO,FSTYPE,MOUNTPOINT";

// Fields of an lsblk line as the key-value split gives them: MAJ:MIN is split at its colon, so
// every column after it sits one field further on.
enum lsblkField : size_t {
  kLsblkSize = 4,        // SIZE, in bytes
  kLsblkMountpoint = 7,  // MOUNTPOINT, the rest of the line
};

// A KiB figure in bytes; unreadable, or too large to count in bytes, it is 0.
int64_t kibColumn(const std::vector<std::string>& fields, size_t column) {
  int64_t bytes = 0;
  if (__builtin_mul_overflow(ParseInt64(fields.at(column)).value_or(0), 1024, &bytes)) {
    return 0;
  }
  return bytes;
}

// Hands the lines on to the parse and keeps their text, in the same order.
class lineKeepingReader final : public procParser::procReader {
 public:
  lineKeepingReader(utils::Reader& stream, std::vector<std::string>& text)
      : lines_(stream), text_(text) {}
  Result<std::string> ReadLine() override {
    auto line = ReadLineView();
    if (!line) return Fail(line.error());
    return std::string(*line);
  }
  Error Close() override { return lines_.Close(); }
  Result<std::string_view> ReadLineView() override {
    auto line = lines_.ReadLineView();
    if (line) text_.emplace_back(*line);
    return line;
  }

 private:
  procParser::procReaderScanner lines_;
  std::vector<std::string>& text_;
};

}  // namespace

storageStats getStorageStats(const std::vector<std::string>& fields) {
  if (fields.size() < 4) return {};
  storageStats s;
  s.used = kibColumn(fields, 2);
  s.free = kibColumn(fields, 3);
  s.total = s.used + s.free;
  return s;
}

std::string toolListing::restOfLine(size_t i, size_t field) const {
  std::string_view line = text.at(i);
  size_t seen = 0;
  std::string_view rest;
  // The split the key-value parser makes, walked over the text itself to find where the field
  // starts.
  procParser::forEachPiece(line, ":", [&](std::string_view piece) {
    procParser::forEachPiece(piece, " ", [&](std::string_view f) {
      if (seen++ == field) rest = line.substr(static_cast<size_t>(f.data() - line.data()));
    });
  });
  return std::string(procParser::TrimSpace(rest));
}

toolListing splitListing(std::string output) {
  toolListing out;
  utils::StringReader stream(std::move(output));
  lineKeepingReader reader(stream, out.text);
  // Keyed by field 0, which every line with fields has: the split cannot fail.
  auto data = procParser::ParseLines(kCommandOutput, reader);
  if (data) out.data = std::move(*data);
  return out;
}

storageStats spaceOf(const toolListing& output, const std::string& key,
                     const std::string& mountpoint) {
  if (const auto* line = output.data.Find(key)) return getStorageStats(line->Values);
  const auto& lines = output.data.Lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Values.size() >= 6 && output.restOfLine(i, 5) == mountpoint)
      return getStorageStats(lines[i].Values);
  }
  return {};
}

storageCollector::storageCollector(const Platform& platform, logger::Log& log)
    : platform_(platform), log_(log) {}

Result<model::PerformanceStorages> storageCollector::Collect() {
  auto diskstats = ReadParsedFile(platform_, kDiskstats, "/proc/diskstats");
  if (!diskstats) return Fail(diskstats.error());
  auto diskInfo = getDiskInfo();
  if (!diskInfo) return Fail(diskInfo.error());
  // One instant for every record of the answer.
  json::Time now = json::Time::NowUTC();
  return storageRecordBuilder{log_, *platform_.env}.Build(now, *diskstats, *diskInfo);
}

Result<toolListing> storageCollector::runListing(const std::string& name,
                                                 const std::vector<std::string>& args) {
  env::CommandOutput out = platform_.env->RunCommand(name, args);
  if (Error err = env::captureError(out)) return Fail(err);
  return splitListing(std::move(out.Stdout));
}

Result<toolListing> storageCollector::getDataForlsblkCommand() {
  auto listed =
      runListing("lsblk", {"-nl", "-b", "-o", "KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT"});
  if (listed) return listed;
  // An lsblk too old to know the TYPE column still knows FSTYPE.
  listed = runListing("lsblk", {"-nl", "-b", "-o", kFallbackColumns});
  if (!listed) return listed;
  if (listed->data.Keys() == 0) {
    return Fail(errors::New(std::string("Blank Data get from command lsblk -nl -b -o ") +
                            kFallbackColumns));
  }
  return listed;
}

// Each df reads the whole mount table, so one run answers for every device: its heading and
// then one line per device node named, in their order. What one device's own run would print is
// that heading and its line. A run that is not clean (a device df cannot answer for, a
// complaint, a line too many or too few) gives nothing: each device then has its own run, so
// that failures come out exactly as they always did. A df that hung is not asked again: the
// first device's own run would hang the same way and end the answer with the same error.
std::vector<std::optional<Result<toolListing>>> storageCollector::dfForAll(
    const std::vector<std::string>& names) {
  std::vector<std::optional<Result<toolListing>>> each(names.size());
  if (names.empty()) return each;
  std::vector<std::string> args{"-P"};
  for (const auto& name : names) args.push_back("/dev/" + name);
  env::CommandOutput out = platform_.env->RunCommand("df", args);
  if (out.TimedOut) {
    each[0] = Fail(out.Err);
    return each;
  }
  if (out.Err || !out.Stderr.empty()) return each;
  toolListing all = splitListing(std::move(out.Stdout));
  if (all.text.size() != names.size() + 1) return each;
  for (size_t i = 0; i < names.size(); ++i) {
    each[i] = splitListing(all.text[0] + "\n" + all.text[i + 1] + "\n");
  }
  return each;
}

Result<diskInfoTable> storageCollector::getDiskInfo() {
  auto lsblk = getDataForlsblkCommand();
  if (!lsblk) return Fail(lsblk.error());
  const auto& lines = lsblk->data.Lines;
  // Walked in lsblk's order, so that the df and free runs and a failure among them are
  // repeatable; a name listed twice counts once, with its last line.
  struct device {
    std::string name;
    int64_t size;
    std::string mountpoint;
  };
  std::vector<device> devices;
  std::vector<std::string> dfNames;
  std::unordered_set<std::string_view> seen;
  for (const auto& listed : lines) {
    if (listed.Values.empty() || !seen.insert(listed.Values.front()).second) continue;
    const std::string& name = listed.Values.front();
    const procParser::Line* last = lsblk->data.Find(name);  // keyed by the name: never null
    const auto& fields = last->Values;
    int64_t size = fields.size() > kLsblkSize ? ParseInt64(fields[kLsblkSize]).value_or(0) : 0;
    // The mount point is the rest of the line: it may hold blanks.
    std::string mountpoint =
        fields.size() > kLsblkMountpoint
            ? lsblk->restOfLine(static_cast<size_t>(last - lines.data()), kLsblkMountpoint)
            : std::string();
    if (mountpoint != "[SWAP]") dfNames.push_back(name);
    devices.push_back({name, size, std::move(mountpoint)});
  }
  auto dfAnswers = dfForAll(dfNames);
  size_t nextDf = 0;
  diskInfoTable diskInfo;
  for (const auto& d : devices) {
    bool mounted = !d.mountpoint.empty();
    bool swap = d.mountpoint == "[SWAP]";
    std::string key = swap ? "Swap" : "/dev/" + d.name;
    Result<toolListing> output = swap                ? runListing("free", {"-k"})
                                 : dfAnswers[nextDf] ? std::move(*dfAnswers[nextDf])
                                                     : runListing("df", {"-P", key});
    if (!swap) ++nextDf;
    if (!output) return Fail(output.error());
    storageStats space = spaceOf(*output, key, d.mountpoint);
    // For a device that is not mounted df answers about the file system holding its device
    // node, which matches neither key nor mount point: the device's own size stands in.
    if (space.total <= 0) space.total = d.size;
    diskInfo[d.name] = diskStatus{space.total, space.used, space.free, mounted, d.mountpoint};
  }
  return diskInfo;
}

Result<model::PerformanceStorages> CollectStorage(const Platform& platform) {
  return storageCollector(platform, logger::Get()).Collect();
}

}  // namespace kelvane::collectors
