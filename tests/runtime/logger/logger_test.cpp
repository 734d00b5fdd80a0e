/*
 * Checks how named loggers are created, found, updated and given defaults. Create registers an
 * instance under its name, GetViaName finds it, and Update changes it in place, so pointers held
 * by callers stay valid. The registry is shared by the tests of a process and keeps its instances,
 * so each test uses names of its own, and the check of the default logger depends on running
 * before anything else creates it. The kind of output is checked by casting the writer to
 * RotatingFile or nopCloser.
 */
#include "runtime/logger/logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "exception/fault.h"
#include "runtime/logger/hosts/rotatingFile.h"
#include "runtime/logger/testLogger.h"
#include "utils/args.h"

namespace kelvane::logger {
namespace {

std::string inInvocationDir(const std::string& base) { return utils::InvocationDir() + "/" + base; }

// Runs first in its own process under ctest; in a single run of the whole binary no test
// creates the process's own instance before it.
TEST(Registry, GetBeforeCreateMakesTheDefaultFileLogger) {
  Log& log = Get();
  // The empty name and the process name both lead to the same default instance.
  EXPECT_EQ(&GetViaName(""), &log);
  EXPECT_EQ(&GetViaName(utils::ProcessName()), &log);
  Config c = log.GetConfig();
  EXPECT_EQ(c.Name, utils::ProcessName());
  EXPECT_EQ(c.Destination, Destination::FILE);
  EXPECT_EQ(c.LogFormat, "Text");
  EXPECT_EQ(log.Level(), LogLevel::INFO);
  // The configuration keeps the level as given, here unset, while Level() reports the INFO that is
  // in effect.
  EXPECT_FALSE(c.LogLevel.IsSet());
  EXPECT_EQ(c.MaxSize, 20);
  EXPECT_EQ(c.MaxBackups, 5);
  EXPECT_EQ(c.MaxAge, 30);
  EXPECT_EQ(c.ServiceName, utils::ProcessName());
  EXPECT_EQ(c.Filler, "-");
  EXPECT_EQ(c.FileName, inInvocationDir(utils::ProcessName() + ".log"));
  auto* file = dynamic_cast<RotatingFile*>(log.GetWriter().get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetSettings().path, c.FileName);
  // MaxSize counts units of 1024 * 1024 bytes, so the default of 20 becomes 20971520 bytes.
  EXPECT_EQ(file->GetSettings().maxBytes, 20 * 1024 * 1024);
  EXPECT_EQ(file->GetSettings().maxBackups, 5);
  EXPECT_EQ(file->GetSettings().maxAgeDays, 30);
  EXPECT_TRUE(file->GetSettings().compress);
}

TEST(Registry, DiscardLoggerIsAlwaysThere) {
  Log& log = GetViaName("Discard-Logger");
  Config c = log.GetConfig();
  EXPECT_EQ(c.Destination, Destination::DISCARD);
  EXPECT_EQ(log.Level(), LogLevel::INFO);
  EXPECT_NE(dynamic_cast<nopCloser*>(log.GetWriter().get()), nullptr);
}

TEST(Registry, UnknownNameIsAFault) {
  try {
    GetViaName("nobody here");
    FAIL() << "no fault raised";
  } catch (const exception::Fault& f) {
    EXPECT_STREQ(f.what(), "logger with Name: nobody here does not exist");
  }
}

TEST(Registry, CreateTwiceKeepsTheFirstInstance) {
  Config first;
  first.Name = "twice";
  first.LogLevel = LogLevel::WARN;
  first.Destination = Destination::DISCARD;
  CreateResult a = Create(first);
  ASSERT_EQ(a.err, nullptr);

  Config second;
  second.Name = "twice";
  second.LogLevel = LogLevel::DEBUG;
  second.Destination = Destination::STDOUT;
  CreateResult b = Create(second);
  // The error comes with the existing instance, so a caller that ignores it still has a usable
  // logger, though with the first caller's settings.
  EXPECT_EQ(b.log, a.log);
  ASSERT_NE(b.err, nullptr);
  // The message names the file derived from the rejected configuration, even though its
  // destination is STDOUT.
  EXPECT_EQ(b.err->Error(), "LoggerAlreadyInitialized for name :: twice and File :: " +
                                inInvocationDir(utils::ProcessName() + "-twice.log"));
  EXPECT_EQ(a.log->Level(), LogLevel::WARN);
  EXPECT_EQ(a.log->GetConfig().Destination, Destination::DISCARD);

  second.FileName = "/elsewhere/x.log";
  EXPECT_EQ(Create(second).err->Error(),
            "LoggerAlreadyInitialized for name :: twice and File :: /elsewhere/x.log");
}

TEST(Registry, UpdateChangesTheInstanceInPlace) {
  Config c;
  c.Name = "update";
  c.LogLevel = LogLevel::WARN;
  c.ServiceName = "before";
  c.Destination = Destination::DISCARD;
  // This pointer is kept across the updates below to show that they reach code that stored it
  // earlier.
  Log* held = Create(c).log;
  ASSERT_FALSE(held->IsEnabled(LogLevel::INFO));

  Config u;
  u.Name = "update";
  u.LogLevel = LogLevel::DEBUG;
  u.Destination = Destination::STDERR;
  CreateResult r = Update(u);
  EXPECT_EQ(r.err, nullptr);
  EXPECT_EQ(r.log, held);
  EXPECT_TRUE(held->IsEnabled(LogLevel::DEBUG));
  EXPECT_FALSE(held->IsEnabled(LogLevel::TRACE));
  EXPECT_EQ(held->Level(), LogLevel::DEBUG);
  auto* out = dynamic_cast<nopCloser*>(held->GetWriter().get());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Wrapped(), Stderr());

  Config now = held->GetConfig();
  // The old settings are dropped: an empty service name becomes the process name, and no
  // defaults are given to the format or the host name filler.
  EXPECT_EQ(now.ServiceName, utils::ProcessName());
  EXPECT_EQ(now.LogFormat, "");
  EXPECT_EQ(now.Filler, "");

  // The new service name reaches the lines at once.
  auto sink = std::make_shared<utils::StringWriter>();
  held->SetWriter(sink);
  u.ServiceName = "after";
  u.Destination = Destination::DISCARD;
  Update(u);
  // Update has just replaced the output with the one for DISCARD, so the sink has to be attached
  // again before the line is written.
  held->SetWriter(sink);
  held->Info("tx", "m");
  // The blanks on both sides make this match the whole service field, directly before the call's
  // first argument.
  EXPECT_NE(sink->text.find(" after tx "), std::string::npos) << sink->text;
}

TEST(Registry, UpdateOfAnUnknownNameCreatesIt) {
  Config c;
  c.Name = "update-new";
  c.Destination = Destination::DISCARD;
  CreateResult r = Update(c);
  EXPECT_EQ(r.err, nullptr);
  EXPECT_EQ(&GetViaName("update-new"), r.log);
  // An unknown name takes the creation path, so the format gets its default; updating an existing
  // logger leaves an empty format empty.
  EXPECT_EQ(r.log->GetConfig().LogFormat, "Text");
}

TEST(Registry, InvalidDestinationBecomesFileWithDefaults) {
  // One destination is unset and the other has an order and text that match no known value; both
  // must end up as FILE.
  const Destination invalid[] = {Destination{}, Destination{9, "\"NINE\""}};
  int n = 0;
  for (const Destination& d : invalid) {
    Config c;
    c.Name = "invalid dest " + std::to_string(n++);
    c.Destination = d;
    // Limits that are zero or negative are replaced by defaults, so -4 becomes 20 and 0 becomes 5,
    // while the positive MaxAge of 7 is kept.
    c.MaxSize = -4;
    c.MaxBackups = 0;
    c.MaxAge = 7;
    Log* log = Create(c).log;
    Config now = log->GetConfig();
    EXPECT_EQ(now.Destination, Destination::FILE);
    EXPECT_EQ(now.MaxSize, 20);
    EXPECT_EQ(now.MaxBackups, 5);
    EXPECT_EQ(now.MaxAge, 7);
    EXPECT_NE(dynamic_cast<RotatingFile*>(log->GetWriter().get()), nullptr);
  }
}

TEST(Registry, OtherDestinations) {
  // The table points at the shared writers so that identity is compared, not just type. MEMORY
  // falls back to the discarding writer here because no memory output has been set.
  const std::pair<Destination, const std::shared_ptr<utils::Writer>*> cases[] = {
      {Destination::STDOUT, &Stdout()},
      {Destination::STDERR, &Stderr()},
      {Destination::DISCARD, &Discard()},
      {Destination::MEMORY, &Discard()},
  };
  for (const auto& [dest, want] : cases) {
    Config c;
    c.Name = "dest " + dest.value;
    c.Destination = dest;
    Log* log = Create(c).log;
    auto* out = dynamic_cast<nopCloser*>(log->GetWriter().get());
    ASSERT_NE(out, nullptr) << dest.value;
    EXPECT_EQ(out->Wrapped(), *want) << dest.value;
    EXPECT_EQ(log->GetConfig().Destination, dest);
    EXPECT_EQ(log->GetConfig().MaxSize, 0) << "file defaults apply to FILE only";
  }
}

TEST(Registry, FileNameDerivedFromNameWithoutBlanks) {
  Config c;
  c.Name = " my service log ";
  c.Destination = Destination::FILE;
  c.ServiceName = "svc";
  Log* log = Create(c).log;
  const std::string want = inInvocationDir(utils::ProcessName() + "-myservicelog.log");
  EXPECT_EQ(log->GetConfig().FileName, want);
  // The writer appends to an existing file, so one left by an earlier run is removed first. The
  // write below then creates it anew.
  std::filesystem::remove(want);
  const int line = __LINE__ + 1;
  log->Info("tx", "to the file");
  // Closes the file before it is read back and removed.
  ASSERT_EQ(log->GetWriter()->Close(), nullptr);
  std::ifstream in(want);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(want);
  EXPECT_TRUE(text.str().ends_with(" svc tx logger/logger_test.cpp:" + std::to_string(line) +
                                   ": INFO   to the file\n"))
      << text.str();
}

TEST(Registry, GivenFileNameIsUsedUnchanged) {
  Config c;
  c.Name = "named file";
  // The blank in the directory name must survive: blanks are dropped only when the file name is
  // derived from the logger's name.
  c.FileName = "/tmp/some dir/x.log";
  c.Destination = Destination::FILE;
  Log* log = Create(c).log;
  EXPECT_EQ(log->GetConfig().FileName, "/tmp/some dir/x.log");
}

TEST(Registry, ConfigFieldsAndClone) {
  Config c;
  c.Name = "n";
  c.LogLevel = LogLevel::ERROR;
  Config copy = c.Clone();
  copy.Name = "m";
  EXPECT_EQ(c.Name, "n");
  EXPECT_EQ(copy.LogLevel, LogLevel::ERROR);
  std::vector<std::string_view> keys;
  json::forEachField<Config>([&](const auto& f) { keys.push_back(f.key); });
  // The comparison covers order and letter case as well, so adding, moving or renaming a field
  // means changing this list too.
  const std::vector<std::string_view> want = {
      "name",         "filename",         "maxsize",      "maxage",   "maxbackups",
      "servicename",  "serviceversion",   "serviceowner", "commitid", "buildnumber",
      "buildversion", "environment",      "filler",       "logLevel", "destination",
      "format",       "RelativeCallDepth"};
  EXPECT_EQ(keys, want);
}

}  // namespace
}  // namespace kelvane::logger
