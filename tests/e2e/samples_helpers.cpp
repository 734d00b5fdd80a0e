#include "e2e/samples_helpers.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "utils/base64.h"

namespace kelvane::e2e {
namespace {

// Must stay above the next constant, which is built from it: constants of one file are initialised
// in the order they are written.
const std::string kSource = KELVANE_SOURCE_DIR;
const std::string kSampleConfig = kSource + "/config/performance_agent_plugin_cfg.json";

// A file that cannot be opened gives an empty text and no error. For the sample configuration the
// JSON parser then throws; for the published page the caller simply gets nothing to compare with.
std::string readSource(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets only the printed text and leaves the rest of the answer at its defaults.
ToolAnswer printed(const std::string& fixtureName) { return {readFixture(fixtureName)}; }

// A request as the agent sends it, with a body when one is given.
std::string request(const std::string& method, const std::string& path, const std::string& route,
                    const std::string& body = "") {
  // The route becomes part of the request id, so the memory sample is sent as doc-memory and its
  // answer can be told from the others.
  std::string r =
      method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nX-Request-Id: doc-" + route + "\r\n";
  // The length is that of the body as sent, in bytes, so a base64 body is measured after encoding.
  // Without a body the header is left out, and the blank line ends the request.
  if (!body.empty()) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

// The sources of each collector, as fixtures and fakes; the collection reads them all at once.
void memorySources(RunOptions& o) {
  // Entries are set one by one and the maps are never replaced as a whole, so several of these
  // helpers can fill the same options, as the collection sample does.
  o.files["/proc/meminfo"] = fixture("meminfo-with-swap.txt");
  o.files["/proc/vmstat"] = fixture("vmstat.txt");
}

void processorSources(RunOptions& o) {
  // The order matters: the first file is what the start of the window reads, the second what its
  // end reads, and the usage comes from the difference.
  o.readings["/proc/stat"] = {fixture("proc-stat-4cores-a.txt"), fixture("proc-stat-4cores-b.txt")};
  o.tools["ps"].byArgs["-A --no-headers"] = printed("ps-A-no-headers.txt");
}

void storageSources(RunOptions& o) {
  o.files["/proc/diskstats"] = fixture("diskstats-virtio.txt");
  // Each key is the full argument text of one run, so a change to the columns the plug-in asks for
  // needs the same change here.
  o.tools["lsblk"].byArgs = {{"-nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT",
                              printed("lsblk-type-columns-virtio.txt")},
                             {"-nl -o KNAME,FSTYPE", printed("lsblk-kname-fstype-virtio.txt")}};
  // A device that is not mounted shows the file system that holds /dev.
  for (const auto& [device, output] :
       std::map<std::string, std::string>{{"sr0", "df-device-node-devtmpfs.txt"},
                                          {"vda", "df-device-node-devtmpfs.txt"},
                                          {"vda1", "df-vda1-root.txt"},
                                          {"vda14", "df-device-node-devtmpfs.txt"},
                                          {"vda15", "df-vda15-efi.txt"},
                                          {"vdb", "df-device-node-devtmpfs.txt"},
                                          {"vdb1", "df-vdb1-data.txt"}}) {
    // Every device gets its own df answer, whole disks and unmounted partitions included: for vda1
    // the key is -P /dev/vda1.
    o.tools["df"].byArgs["-P /dev/" + device] = printed(output);
  }
  o.tools["free"].byArgs["-k"] = printed("free-k.txt");
}

void networkSources(RunOptions& o, const TempDir& dir) {
  // The two queue lengths differ, so an answer that mixed up the interfaces would show it. A
  // second call with the same directory writes the same contents again, which leaves the earlier
  // sample's files valid.
  dir.write("lo-tx_queue_len", "1000\n");
  dir.write("eth0-tx_queue_len", "4321\n");
  o.files["/proc/net/dev"] = fixture("hostproc-normal/net/dev");
  o.files["/sys/class/net/lo/tx_queue_len"] = dir.file("lo-tx_queue_len");
  o.files["/sys/class/net/eth0/tx_queue_len"] = dir.file("eth0-tx_queue_len");
  // Gives the run a network namespace with lo alone, so the interface indexes in the answer do not
  // depend on the machine.
  o.privateNetwork = true;
}

// Both SMART samples lay a file over this one path, each with a list of its own, so the two lists
// need different names in the sample directory.
const char* const kDriveList = "/opt/Morvath/tmptools/SMART/smartctl_drives";

// The drives of a fake smartctl: what each of its runs prints and how it ends.
FakeTool smartctl(std::map<std::string, ToolAnswer> byArgs) {
  return {.byArgs = std::move(byArgs)};
}

}  // namespace

std::vector<Sample> routeSamples(const TempDir& dir) {
  dir.write("cfg.json", readSource(kSampleConfig));
  const auto paths = nlohmann::json::parse(readSource(kSampleConfig)).at("pluginPath");
  auto path = [&](const std::string& route) { return paths.at(route).get<std::string>(); };
  const RunOptions base{.args = {dir.file("cfg.json")}};
  std::vector<Sample> samples;
  auto add = [&](const std::string& route, const std::string& about, const std::string& req,
                 RunOptions options, const std::string& record) {
    samples.push_back({route, about, req, std::move(options), record});
  };

  RunOptions memory = base;
  memorySources(memory);
  add("memory", "`/proc/meminfo` and `/proc/vmstat` of a small machine with swap.",
      request("GET", path("memory"), "memory"), memory, "PerformanceMemory");

  RunOptions processor = base;
  processorSources(processor);
  add("processor",
      "`/proc/stat` of a four-core machine read at the start and at the end of the two-second "
      "window; `ps -A` lists seven processes.",
      request("GET", path("processor"), "processor"), processor, "PerformanceProcessors");
  std::string byIndex = path("processorIndex");
  byIndex.replace(byIndex.find("{index}"), 7, "2");
  add("processorIndex", "The same machine, its third core (cpu2).",
      request("GET", byIndex, "processorIndex"), processor, "PerformanceProcessors");

  RunOptions storage = base;
  storageSources(storage);
  add("storage",
      "A virtual machine with two disks: `vda` with the root file system, an unmounted partition "
      "and the EFI partition, and `vdb` with one data partition.",
      request("GET", path("storage"), "storage"), storage, "PerformanceStorages");

  RunOptions network = base;
  networkSources(network, dir);
  add("network",
      "`/proc/net/dev` with three interfaces, in a network namespace where only `lo` exists "
      "(the others have index 0).",
      request("GET", path("network"), "network"), network, "PerformanceNetwork");

  // Process ids no machine has, so that the run meets no real process: the first has its open
  // descriptors and private memory laid over /proc, the others are gone as the agent asks.
  const std::string pid = "2147480001";
  dir.write("fd", "");
  RunOptions process = base;
  process.tools["ps"].byArgs["-eo pid,pcpu,nlwp,rss,vsize,command --sort -pcpu"] = {
      "  PID %CPU NLWP   RSS    VSZ COMMAND\n"
      " " +
      pid +
      " 12.5    3  9000  90000 /usr/bin/python3 /opt/app/server.py --port 8080\n"
      " 2147480002  0.3    1   800   6000 sshd: admin [priv]\n"
      " 2147480003  0.0    1     0      0 [kworker/0:1-events]\n"};
  process.files["/proc/" + pid + "/smaps_rollup"] = fixture("smaps_rollup-16k-private.txt");
  for (const char* fd : {"0", "1", "2", "3"})
    process.files["/proc/" + pid + "/fd/" + fd] = dir.file("fd");
  add("process",
      "A fake `ps` lists three processes: one with four open descriptors and 16 KiB of private "
      "memory, one that has ended by the time its `/proc` entries are read, and a kernel thread. "
      "The body carries the agent's task, in base64.",
      request(
          "POST", path("process"), "process",
          utils::Base64Encode(R"({"subType":"processes","action":"collect",)"
                              R"("webhook":"https://agent.local/hook",)"
                              R"("scheduleTimeoutInSeconds":60,"dataCompressionType":"gzip"})")),
      process, "PerformanceProcesses");

  RunOptions collection = base;
  memorySources(collection);
  processorSources(collection);
  storageSources(collection);
  networkSources(collection, dir);
  add("performanceCollection",
      "The sources of the processor, memory, storage and network samples above, gathered side by "
      "side.",
      request("GET", path("performanceCollection"), "performanceCollection"), collection,
      "PerformanceCollection");

  add("pagingfile", "Any machine: there are no paging files to report.",
      request("GET", path("pagingfile"), "pagingfile"), base, "PagingFiles");

  RunOptions sensors = base;
  sensors.tools["sensors"].byArgs[""] = printed("sensors-coretemp-nct6775-acpitz.txt");
  add("sensors", "`sensors` reports a processor, a board chip and an ACPI zone.",
      request("GET", path("sensors"), "sensors"), sensors, "Sensors");

  RunOptions raid = base;
  raid.files["/proc/mdstat"] = fixture("mdstat-raid5-degraded.txt");
  raid.tools["uptime"].byArgs["-p"] = {"up 3 days, 4 hours, 12 minutes\n"};
  add("softwareRaid", "A RAID 5 array with a failed member.",
      request("GET", path("softwareRaid"), "softwareRaid"), raid, "SoftwareRaidData");

  dir.write("uptime", "3600.52 7010.33\n");
  RunOptions reboot = base;
  reboot.files["/proc/uptime"] = dir.file("uptime");
  reboot.tools["uptime"].byArgs["-p"] = {"up 1 hour, 2 minutes\n"};
  reboot.tools["last"].byArgs["-x"] = printed("last-x-crash-month-boundary.txt");
  reboot.tools["date"].byArgs["+%b"] = {"Mar\n"};
  add("rebootData", "Up for an hour in March, whose login history holds three crash entries.",
      request("GET", path("rebootData"), "rebootData"), reboot, "SoftwareRaidData");

  // The shipped example of a drive list.
  RunOptions smart = base;
  smart.files[kDriveList] = kSource + "/examples/smartctl_drives";
  smart.tools["smartctl"] = smartctl({{"-i -d sat /dev/sda", printed("smartctl-i-sata.txt")},
                                      {"-A -q silent -d sat /dev/sda", {"", "", 64}},
                                      {"-A -d sat /dev/sda", printed("smartctl-A-sata.txt")},
                                      {"-i /dev/sdb", printed("smartctl-i-sas.txt")},
                                      {"-A -q silent /dev/sdb", {}},
                                      {"-A /dev/sdb", printed("smartctl-A-sas.txt")},
                                      {"-i -d nvme /dev/nvme0", printed("smartctl-i-nvme.txt")},
                                      {"-A -q silent -d nvme /dev/nvme0", {"", "", 16}},
                                      {"-A -d nvme /dev/nvme0", printed("smartctl-A-nvme.txt")}});
  add("smartRaid",
      "The drive list, `examples/smartctl_drives`, names a SATA drive whose error log holds "
      "errors, a SAS drive and an NVMe drive.",
      request("GET", path("smartRaid"), "smartRaid"), smart, "SMARTRaidData");

  dir.write("shorttest_drives", "smartctl -a -d sat /dev/sda\n");
  RunOptions shortTest = base;
  shortTest.files[kDriveList] = dir.file("shorttest_drives");
  shortTest.tools["smartctl"] = smartctl({{"-i -d sat /dev/sda", printed("smartctl-i-sata.txt")},
                                          {"-t short -d sat /dev/sda", {"", "Device busy\n", 4}},
                                          {"-A -d sat /dev/sda", printed("smartctl-A-sata.txt")},
                                          {"-H -d sat /dev/sda", printed("smartctl-H-sata.txt")}});
  add("smartRaidShortTest",
      "One SATA drive on which the test cannot start, so that the answer comes at once; a test "
      "that starts is waited for, a minute at least.",
      request("GET", path("smartRaidShortTest"), "smartRaidShortTest"), shortTest,
      "SMARTRaidShortTestData");

  std::filesystem::copy_file(kSampleConfig, dir.file("merged-cfg.json"));
  add("configuration",
      "The body is merged into a copy of the sample configuration, which then holds the level "
      "DEBUG and the new time limit beside all its other members.",
      request("POST", path("configuration"), "configuration",
              R"({"logLevel":"DEBUG","perfCollectionTimeoutSeconds":60})"),
      {.args = {dir.file("merged-cfg.json")}}, "");

  add("perfCounterRepair", "Any machine: counters need no repair on this platform.",
      request("GET", path("perfCounterRepair"), "perfCounterRepair"), base, "");
  add("togglePerformanceCounter", "Any machine: there is nothing to toggle on this platform.",
      request("GET", path("togglePerformanceCounter"), "togglePerformanceCounter"), base, "");

  // The executable's directory is that of its invocation path.
  std::filesystem::create_directory(dir.file("generic"));
  std::filesystem::create_symlink(KELVANE_BINARY, dir.file("generic/morvath-kelvane"));
  std::filesystem::copy_file(kSource + "/examples/performance_perf_counter_cfg.json",
                             dir.file("generic/performance_perf_counter_cfg.json"));
  RunOptions generic = base;
  generic.binary = dir.file("generic/morvath-kelvane");
  add("genericPerformanceCounter",
      "The example counter configuration, `examples/performance_perf_counter_cfg.json`, lies "
      "beside the executable.",
      request("GET", path("genericPerformanceCounter"), "genericPerformanceCounter"), generic, "");
  return samples;
}

namespace {

// A message shown as text: CR LF line ends as the line ends of the page.
std::string shown(const std::string& message) {
  std::string s;
  for (size_t i = 0; i < message.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone one stays, even as the last character,
    // where the length check also stops the look-ahead. For example, a CR LF b becomes a LF b, and
    // the step below adds the final line end.
    if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
    s += message[i];
  }
  // The closing fence of a code block must start on a line of its own. An empty message stays
  // empty.
  if (!s.empty() && s.back() != '\n') s += '\n';
  return s;
}

}  // namespace

// Takes nothing from the runs, so it is the same each time. It repeats facts kept elsewhere, such
// as the configuration's path and the script's name, and has to change along with them.
std::string answersIntroduction() {
  return "# Answers, route by route\n\n"
         "Written by `scripts/answers.sh` from runs of the built plug-in on fixture data: the "
         "files it reads are laid over their real paths in a private mount namespace and the "
         "tools it runs are fakes that print captured outputs (`tests/e2e/samples_helpers.cpp`). "
         "Every run uses the sample configuration `config/performance_agent_plugin_cfg.json`, "
         "which names a path for every route and a broker path for every broker-path key. The "
         "end-to-end tests run the samples again and fail when an answer differs from this page "
         "in anything but its times, or when a data answer does not fit the JSON Schema of its "
         "record in [schema/](schema/).\n\n"
         "The wire protocol, the error answers and the configuration are described in "
         "`morvath-kelvane(1)`.\n";
}

std::string answersSection(const SampleRun& run) {
  const Sample& sample = run.sample;
  // The answer is split so that its head and body can be shown in separate blocks, each with its
  // own highlighting.
  Answer a = splitAnswer(run.result.out);
  // The leading line end gives the blank line between sections, as the introduction and every
  // section end with a line end.
  std::string section = "\n## " + sample.route + "\n\n" + sample.about;
  if (!sample.record.empty()) {
    // The link is relative to the page in docs: the record PagingFiles leads to
    // schema/PagingFiles.json.
    section += " The answer is a [`" + sample.record + "`](schema/" + sample.record + ".json).";
  }
  section += "\n\n```http\n" + shown(sample.request) + "```\n\n```http\n" + shown(a.head) + "```\n";
  // Answers without a body, such as a 204, get no empty JSON block. Times are shown as the run
  // gave them, so a comparison with the published page has to allow for them.
  if (!a.body.empty()) section += "\n```json\n" + shown(a.body) + "```\n";
  return section;
}

std::string publishedAnswersDocument() { return readSource(kSource + "/docs/answers.md"); }

}  // namespace kelvane::e2e
