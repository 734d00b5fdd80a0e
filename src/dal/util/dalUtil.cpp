#include "dal/util/dalUtil.h"

#include "dal/streamCloser.h"

namespace kelvane::dal::util {

Result<procParser::Data> DalUtil::GetFileData(env::FactoryEnv& f, procParser::Parser& p,
                                              const procParser::Config& c,
                                              const std::string& path) {
  auto stream = f.GetEnv()->GetFileReader(path);
  if (!stream) return Fail(stream.error());
  if (!*stream) return Fail(errors::New("no stream for " + path));
  streamCloser closer(**stream);
  return p.Parse(c, **stream);
}

}  // namespace kelvane::dal::util
