/*
 * Gets a stream from the platform, for a file or for a command's output, and parses it while a
 * streamCloser holds it. The closer is set up as soon as a stream is known to exist.
 */
#include "collectors/common/readParsed.h"

#include "collectors/common/streamCloser.h"

namespace kelvane::collectors {

Result<procParser::Data> ReadParsedFile(const Platform& platform, const procParser::Config& c,
                                        const std::string& path) {
  auto stream = platform.env->GetFileReader(path, kMaxProcTextBytes);
  if (!stream) return Fail(stream.error());
  // A successful result may still hold a null pointer, which must not be dereferenced for the
  // closer.
  if (!*stream) return Fail(errors::New("no stream for " + path));
  streamCloser closer(**stream);
  return procParser::Parse(c, **stream);
}

Result<procParser::Data> RunParsedCommand(const Platform& platform, const procParser::Config& c,
                                          const std::string& name,
                                          const std::vector<std::string>& args) {
  auto res = platform.env->GetCommandReader(name, args);
  if (!res.stream)
    return res.err ? Fail(res.err) : Fail(errors::New("no output stream for " + name));
  // Comes before the error check, because a failed run can still bring a stream.
  streamCloser closer(*res.stream);
  if (res.err) return Fail(res.err);
  return procParser::Parse(c, *res.stream);
}

}  // namespace kelvane::collectors
