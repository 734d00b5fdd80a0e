/*
 * Opens a file or a command's output as a stream, parses it with the given configuration and
 * closes it through a scope guard.
 */
#include "dal/util/dalUtil.h"

#include "dal/streamCloser.h"

namespace kelvane::dal::util {

Result<procParser::Data> DalUtil::GetFileData(env::FactoryEnv& f, procParser::Parser& p,
                                              const procParser::Config& c,
                                              const std::string& path) {
  auto stream = f.GetEnv()->GetFileReader(path, kMaxProcTextBytes);
  if (!stream) return Fail(stream.error());
  // A null stream without an error is turned into one here, as the lines below dereference it.
  if (!*stream) return Fail(errors::New("no stream for " + path));
  streamCloser closer(**stream);
  return p.Parse(c, **stream);
}

Result<procParser::Data> getCommandData(env::FactoryEnv& f, procParser::Parser& p,
                                        const procParser::Config& c, const std::string& name,
                                        const std::vector<std::string>& args) {
  auto res = f.GetEnv()->GetCommandReader(name, args);
  if (!res.stream)
    return res.err ? Fail(res.err) : Fail(errors::New("no output stream for " + name));
  // Guarded before the error check, so the stream of a failed run is closed too; its output is
  // never parsed.
  streamCloser closer(*res.stream);
  if (res.err) return Fail(res.err);
  return p.Parse(c, *res.stream);
}

}  // namespace kelvane::dal::util
