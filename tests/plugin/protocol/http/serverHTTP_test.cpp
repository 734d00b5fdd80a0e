/*
 * Tests how the server reads one HTTP request from a stream and writes one response back. Requests
 * go in as raw bytes through readers that split, repeat, fail or stay open, and the tests look at
 * the parsed request, at the error text, and at how many bytes were taken from the input.
 * Responses are captured by a writer that keeps its writes apart, so that both the exact bytes and
 * the number of writes can be checked. Routes have to be registered before ReceiveRequest, which
 * does the matching itself.
 */
#include "plugin/protocol/http/serverHTTP.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "plugin/protocol/http/requestParser.h"

namespace kelvane::plugin::protocol::http {
namespace {

using Values = std::vector<std::string>;

// Hands out a text at most step bytes per read, as a pipe may.
class trickleReader final : public utils::Reader {
 public:
  trickleReader(std::string text, size_t step) : text_(std::move(text)), step_(step) {}
  Result<size_t> Read(char* buf, size_t n) override {
    size_t k = std::min({n, step_, text_.size() - pos_});
    std::memcpy(buf, text_.data() + pos_, k);
    pos_ += k;
    return k;
  }

 private:
  std::string text_;
  size_t step_;
  size_t pos_ = 0;
};

// A prefix followed by a unit repeated without end; counts what it handed out. Past `limit`
// bytes it reports the end of the input, so that a reader which never stops fails the test at
// once instead of filling the machine's memory.
class endlessReader final : public utils::Reader {
 public:
  endlessReader(std::string prefix, std::string unit, size_t limit)
      : prefix_(std::move(prefix)), unit_(std::move(unit)), limit_(limit) {}
  Result<size_t> Read(char* buf, size_t n) override {
    // At the limit n becomes 0 and the call reports the end of the input. served stays at or below
    // limit_, so the subtraction cannot wrap around.
    n = std::min(n, limit_ - served);
    for (size_t i = 0; i < n; ++i, ++served) {
      // served is the position in the stream as well as the count. Behind a prefix of 5 bytes and
      // with a unit of 6, position 12 gives unit byte (12 - 5) % 6 = 1.
      buf[i] = served < prefix_.size() ? prefix_[served]
                                       : unit_[(served - prefix_.size()) % unit_.size()];
    }
    return n;
  }
  size_t served = 0;

 private:
  std::string prefix_;
  std::string unit_;
  size_t limit_;
};

class failingReader final : public utils::Reader {
 public:
  Result<size_t> Read(char*, size_t) override { return Fail(errors::New("disk on fire")); }
};

class fdReader final : public utils::Reader {
 public:
  explicit fdReader(int fd) : fd_(fd) {}
  Result<size_t> Read(char* buf, size_t n) override {
    // A signal can interrupt a blocked read without any fault of the pipe, so EINTR leads to
    // another try. 0 comes back once the writing end is closed.
    for (;;) {
      ssize_t k = ::read(fd_, buf, n);
      if (k >= 0) return static_cast<size_t>(k);
      if (errno != EINTR) return Fail(errors::New(std::strerror(errno)));
    }
  }

 private:
  int fd_;
};

class recordingWriter final : public utils::Writer {
 public:
  Error Write(std::string_view data) override {
    writes.emplace_back(data);
    return nullptr;
  }
  std::vector<std::string> writes;
};

// None when the request has no body at all.
std::optional<std::string> bodyOf(const Request& r) {
  // An empty body comes back as an empty string and no body as none, a difference the cases below
  // rely on.
  if (!r.Body) return std::nullopt;
  auto all = utils::ReadAll(*r.Body);
  EXPECT_TRUE(all);
  return all ? *all : std::string();
}

// The server lives only for this call and has no routes, so a request received here has no matched
// route. The request is held by a shared pointer and outlives the server.
Result<std::shared_ptr<Request>> receive(utils::Reader& in) {
  utils::StringWriter out;
  return Server(in, out).ReceiveRequest();
}

struct ParseCase {
  std::string name;
  std::string input;
  std::string path;
  std::map<std::string, Values> headers;  // every field the request must carry
  std::optional<std::string> body;        // none: the request has no body at all
};

// Paths are expected as sent, query included, apart from characters that must be escaped and the
// scheme and host of an absolute target, which are dropped. The chunked case joins the 4 bytes
// Wiki and the 5 bytes pedia; its extension and trailer leave no trace in the body.
const ParseCase kParseCases[] = {
    {"lower-case transaction header",
     "GET /performance/memory HTTP/1.1\r\nhost: agent\r\nx-request-id: T-1\r\n\r\n",
     "/performance/memory",
     {{"Host", {"agent"}}, {"X-Request-Id", {"T-1"}}},
     std::nullopt},
    {"names canonical, repeated fields kept in order, values trimmed",
     "GET / HTTP/1.0\r\nCONTENT-type:  text/json \r\naccept: a\r\nACCEPT: b\r\nx-a-b-c: 1\r\n\r\n",
     "/",
     {{"Content-Type", {"text/json"}}, {"Accept", {"a", "b"}}, {"X-A-B-C", {"1"}}},
     std::nullopt},
    {"content-length body, bytes after it ignored",
     "POST /performance/process HTTP/1.1\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
     "/performance/process",
     {{"Content-Length", {"5"}}},
     "hello"},
    {"chunked body with extension and trailer",
     "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
     "4;ext=1\r\nWiki\r\n5\r\npedia\r\n0\r\nTrailer-Field: x\r\n\r\n",
     "/p",
     {{"Transfer-Encoding", {"chunked"}}},
     "Wikipedia"},
    {"query kept in path",
     "GET /performance/memory?a=1&b=%20 HTTP/1.1\r\n\r\n",
     "/performance/memory?a=1&b=%20",
     {},
     std::nullopt},
    {"empty query kept", "GET /a? HTTP/1.1\r\n\r\n", "/a?", {}, std::nullopt},
    {"escapes in path kept as written",
     "GET /a%2fb%20c HTTP/1.1\r\n\r\n",
     "/a%2fb%20c",
     {},
     std::nullopt},
    {"path characters that need escaping are escaped",
     "GET /a\"b{c} HTTP/1.1\r\n\r\n",
     "/a%22b%7Bc%7D",
     {},
     std::nullopt},
    {"absolute form",
     "GET http://agent:80/performance/memory?x HTTP/1.1\r\n\r\n",
     "/performance/memory?x",
     {},
     std::nullopt},
    {"absolute form without path", "GET http://agent HTTP/1.1\r\n\r\n", "/", {}, std::nullopt},
    // Framing makes a body present even when it is empty.
    {"explicit empty content-length body",
     "POST /p HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
     "/p",
     {{"Content-Length", {"0"}}},
     ""},
    {"empty chunked body",
     "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
     "/p",
     {{"Transfer-Encoding", {"chunked"}}},
     ""},
};

TEST(ReceiveRequest, ParsesOneRequestHoweverTheInputIsSplit) {
  for (const auto& c : kParseCases) {
    // One byte per read splits the input at every possible place, 7 cuts through the middle of
    // names and line ends, and 4096 is more than any of these inputs holds.
    for (size_t step : {size_t{1}, size_t{7}, size_t{4096}}) {
      trickleReader in(c.input, step);
      auto req = receive(in);
      ASSERT_TRUE(req) << c.name << " step " << step << ": " << req.error()->Error();
      const Request& r = **req;
      EXPECT_EQ(r.Path, c.path) << c.name;
      for (const auto& [name, values] : c.headers) {
        const Values* got = r.Headers.GetKeyValues(name);
        ASSERT_NE(got, nullptr) << c.name << ": " << name;
        EXPECT_EQ(*got, values) << c.name << ": " << name;
      }
      EXPECT_EQ(bodyOf(r), c.body) << c.name;
      EXPECT_TRUE(r.Params.empty());
      // The transaction header of the input stays among the headers; receiving does not copy it
      // into TransactionID.
      EXPECT_EQ(r.TransactionID, "");
      EXPECT_EQ(r.Route, nullptr);
      EXPECT_FALSE(r.PathParams.has_value());
    }
  }
}

TEST(ReceiveRequest, UnreadableInputIsAnError) {
  struct Case {
    std::string name;
    std::string input;
  };
  // The binary case passes its length of 8, because it starts with a zero byte and a plain literal
  // would end there as an empty string.
  const Case cases[] = {
      {"empty", ""},
      {"garbage", "hello there\r\n\r\n"},
      {"binary", std::string("\x00\x01\x02\xff\r\n\r\n", 8)},
      {"header block cut short", "GET / HTTP/1.1\r\nHost: a\r\n"},
      {"body cut short", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"},
      {"chunked body cut short", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"},
      {"bad chunk size",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n"},
      {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab"},
      {"bad version", "GET / HTTX/1.1\r\n\r\n"},
      {"relative target", "GET performance/memory HTTP/1.1\r\n\r\n"},
  };
  for (const auto& c : cases) {
    utils::StringReader in(c.input);
    auto req = receive(in);
    ASSERT_FALSE(req) << c.name;
    ASSERT_NE(req.error(), nullptr) << c.name;
    EXPECT_FALSE(req.error()->Error().empty()) << c.name;
  }
}

// An agent that closed its end without writing sent no request at all: the error says the
// input ended, not that a request was cut short.
TEST(ReceiveRequest, EmptyInputIsTheEndOfTheInputNotARequest) {
  utils::StringReader in("");
  auto req = receive(in);
  ASSERT_FALSE(req);
  EXPECT_EQ(req.error()->Error(), "end of stream");
  utils::StringReader partial("G");
  auto cut = receive(partial);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error()->Error(), "partial message");
}

// A typed request often ends its lines with LF alone; the error says so instead of naming the
// part of the line the parser stopped at. Other faults keep the parser's own words, and a body
// may hold any bytes.
TEST(ReceiveRequest, LineFeedAloneInTheHeaderIsNamed) {
  const std::string lineFeedAlone =
      "a line of the header ends with LF alone, HTTP lines end with CR LF";
  struct Case {
    std::string name;
    std::string input;
    bool named;
  };
  // The last case has its line feed in the body, after a complete header, so the short body keeps
  // its usual error.
  const Case cases[] = {
      {"request line", "GET /performance/memory HTTP/1.1\nX-Request-Id: a\n\n", true},
      {"header line", "GET / HTTP/1.1\r\nX-Request-Id: a\n\n", true},
      {"empty line at the end", "GET / HTTP/1.1\r\nX-Request-Id: a\r\n\n", true},
      {"bad version with CR LF", "GET / HTTX/1.1\r\n\r\n", false},
      {"header block cut short", "GET / HTTP/1.1\r\nHost: a\r\n", false},
      {"line feed in a body cut short", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\na\nb", false},
  };
  for (const auto& c : cases) {
    // Whole, and a byte at a time: a carriage return may end one read and its line feed start
    // the next.
    for (size_t step : {c.input.size(), size_t{1}}) {
      trickleReader in(c.input, step);
      auto req = receive(in);
      ASSERT_FALSE(req) << c.name;
      const std::string text = req.error()->Error();
      // Checked both ways: the text must appear in the named cases and must be absent from the
      // others.
      EXPECT_EQ(text.find(lineFeedAlone) != std::string::npos, c.named)
          << c.name << ", " << step << " bytes per read: " << text;
    }
  }
  // The same requests with CR LF are read.
  trickleReader good("GET / HTTP/1.1\r\nX-Request-Id: a\r\n\r\n", 1);
  EXPECT_TRUE(receive(good));
}

TEST(ReceiveRequest, ReadErrorIsReturned) {
  failingReader in;
  auto req = receive(in);
  ASSERT_FALSE(req);
  EXPECT_EQ(req.error()->Error(), "disk on fire");
}

TEST(ReceiveRequest, OversizedHeadersAreRefusedWithoutBufferingThemAll) {
  struct Case {
    std::string name;
    std::string prefix;
    std::string unit;
  };
  // The limit covers four places where input can go on without end: the fields, the request line,
  // the line of a chunk size and the trailer after the last chunk.
  const Case cases[] = {
      {"endless header fields", "GET / HTTP/1.1\r\n", "X-Fill: aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"},
      {"endless request line", "GET /", "a"},
      {"endless chunk-size line", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;x=", "y"},
      {"endless trailer", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n",
       "T: v\r\n"},
  };
  for (const auto& c : cases) {
    // The extra 64 KiB leave room for the read that crosses the limit. The reader can serve one
    // byte more than the bound, so a parser that does not stop is caught by the check on served.
    const size_t bound = maxHeaderBytes + 64 * 1024;
    endlessReader in(c.prefix, c.unit, bound + 1);
    auto req = receive(in);
    ASSERT_FALSE(req) << c.name;
    EXPECT_NE(req.error()->Error().find("limit"), std::string::npos)
        << c.name << ": " << req.error()->Error();
    EXPECT_LE(in.served, bound) << c.name;
  }
}

TEST(ReceiveRequest, OversizedBodiesAreRefusedBeforeReadingThem) {
  struct Case {
    std::string name;
    std::string prefix;
  };
  // Chunk sizes are hexadecimal: 4000001 is 67108865 bytes, one more than 64 MiB. The content
  // length is decimal.
  const Case cases[] = {
      {"content length", "POST / HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n"},
      {"one chunk over the limit",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4000001\r\n"},
  };
  for (const auto& c : cases) {
    // The declared size alone must lead to the refusal, so the server may take no more than 4096
    // bytes beyond the header.
    const size_t bound = c.prefix.size() + 4096;
    endlessReader in(c.prefix, "b", bound + 1);
    auto req = receive(in);
    ASSERT_FALSE(req) << c.name;
    EXPECT_EQ(req.error()->Error(), "body limit exceeded") << c.name;
    EXPECT_LE(in.served, bound) << c.name;
  }
}

TEST(ReceiveRequest, BodyUpToTheLimitIsAccepted) {
  std::string head =
      "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(maxBodyBytes) + "\r\n\r\n";
  // The input ends with the last byte of the body, so this also shows that nothing behind it is
  // needed.
  endlessReader in(head, "b", head.size() + maxBodyBytes);
  auto req = receive(in);
  ASSERT_TRUE(req) << req.error()->Error();
  EXPECT_EQ(bodyOf(**req).value_or("").size(), maxBodyBytes);
}

// The agent may keep its end of standard input open after writing the request: the answer
// must not wait for the end of the input.
TEST(ReceiveRequest, ReturnsOnceTheMessageIsCompleteWhileTheInputStaysOpen) {
  struct Case {
    std::string name;
    std::string input;
    std::optional<std::string> body;
  };
  const Case cases[] = {
      {"no body", "GET /performance/memory HTTP/1.1\r\nX-Request-Id: T\r\n\r\n", std::nullopt},
      {"content length", "POST /p HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "abc"},
      {"chunked", "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       "abc"},
  };
  for (const auto& c : cases) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::mutex mu;
    std::condition_variable cv;
    bool received = false;
    std::atomic<bool> closed = false;
    // The writer plays the agent: it sends the request, then holds its end open until the main
    // thread has the result.
    std::thread writer([&] {
      EXPECT_EQ(::write(fds[1], c.input.data(), c.input.size()),
                static_cast<ssize_t>(c.input.size()));
      // Keep the pipe open until the request has been returned; the bound only keeps a
      // broken reader from hanging the suite.
      std::unique_lock lock(mu);
      cv.wait_for(lock, std::chrono::seconds(20), [&] { return received; });
      // Set before the close. If ReceiveRequest returned because of that close, closed is already
      // true by then.
      closed = true;
      ::close(fds[1]);
    });
    fdReader in(fds[0]);
    auto req = receive(in);
    // Read before received is set, since from then on the writer is free to close the pipe and set
    // the flag.
    bool closedAtReturn = closed;
    {
      // Changing the flag under the mutex keeps the writer from testing it as false and then
      // missing the notification.
      std::lock_guard lock(mu);
      received = true;
    }
    cv.notify_one();
    // The thread holds references to locals of this loop, and a failed assertion below returns
    // from the test, so it has to be joined before that.
    writer.join();
    ::close(fds[0]);
    EXPECT_FALSE(closedAtReturn) << c.name << ": the request was returned only at end of input";
    ASSERT_TRUE(req) << c.name << ": " << req.error()->Error();
    EXPECT_EQ(bodyOf(**req), c.body) << c.name;
  }
}

// A route with a handler that returns an empty result; the tests below look at the match and tell
// routes apart by Path.
Route route(std::string path) {
  Route r;
  r.Path = std::move(path);
  r.Handle = [](Request&) { return HandleResult{}; };
  return r;
}

TEST(ReceiveRequest, SetsTheMatchedRouteAndItsVariables) {
  struct Case {
    std::string name;
    std::string target;
    int route;  // index into the registered routes, -1 for none
    std::map<std::string, std::string> vars;
  };
  // The query is cut off and the escapes are decoded before matching: %41 becomes A, while a%2Fb
  // becomes a/b, two segments that {index} cannot take. The path ending in fixed fits entries 1
  // and 3, and the earlier one wins. An absolute target without a path is matched as empty,
  // although Path then reads /.
  const Case cases[] = {
      {"literal template", "/performance/memory", 0, {}},
      {"query plays no part", "/performance/memory?x=/y", 0, {}},
      {"trailing slash", "/performance/memory/", -1, {}},
      {"variable", "/performance/processor/3", 1, {{"index", "3"}}},
      {"variable is decoded", "/performance/processor/%41", 1, {{"index", "A"}}},
      {"lower-case escape is decoded", "/performance/processor/%6a", 1, {{"index", "j"}}},
      {"decoded slash splits segments", "/performance/processor/a%2Fb", -1, {}},
      {"decoded lower-case slash splits segments", "/x/p%2fq", 5, {{"a", "p"}, {"b", "q"}}},
      {"decoded path against literal", "/a%20b", 2, {}},
      {"bad escape matches nothing", "/performance/processor/%zz", -1, {}},
      {"earlier template wins", "/performance/processor/fixed", 1, {{"index", "fixed"}}},
      {"absolute form without path meets the empty template", "http://agent", 4, {}},
  };
  std::vector<Route> routes = {route("/performance/memory"),
                               route("/performance/processor/{index}"),
                               route("/a b"),
                               route("/performance/processor/fixed"),
                               route(""),
                               route("/x/{a}/{b}")};
  for (const auto& c : cases) {
    utils::StringReader in("GET " + c.target + " HTTP/1.1\r\n\r\n");
    utils::StringWriter out;
    Server server(in, out);
    server.RegisterRoutes(routes);
    auto req = server.ReceiveRequest();
    ASSERT_TRUE(req) << c.name << ": " << req.error()->Error();
    const Request& r = **req;
    if (c.route < 0) {
      EXPECT_EQ(r.Route, nullptr) << c.name;
      EXPECT_FALSE(r.PathParams.has_value()) << c.name;
      continue;
    }
    ASSERT_NE(r.Route, nullptr) << c.name;
    // The paths of the six routes differ, so comparing them identifies the route without relying
    // on where the server keeps it.
    EXPECT_EQ(r.Route->Path, routes.at(c.route).Path) << c.name;
    ASSERT_TRUE(r.PathParams.has_value()) << c.name;
    EXPECT_EQ(*r.PathParams, c.vars) << c.name;
  }
}

// Both templates match /x/1. The variable one was registered first and wins over the literal one,
// so a later call adds behind the earlier routes.
TEST(ReceiveRequest, RoutesRegisteredInSeveralCallsKeepTheirOrder) {
  utils::StringReader in("GET /x/1 HTTP/1.1\r\n\r\n");
  utils::StringWriter out;
  Server server(in, out);
  auto first = route("/x/{n}");
  auto second = route("/x/1");
  server.RegisterRoutes({first});
  server.RegisterRoutes({second});
  auto req = server.ReceiveRequest();
  ASSERT_TRUE(req);
  ASSERT_NE((*req)->Route, nullptr);
  EXPECT_EQ((*req)->Route->Path, first.Path);
}

TEST(SetReqRespStream, ReplacesBothStreams) {
  // Reading from this empty stream would give an error, so a request that arrives must have come
  // from the replacement.
  utils::StringReader unused("");
  utils::StringWriter unusedOut;
  Server server(unused, unusedOut);
  utils::StringReader in("GET /other HTTP/1.1\r\n\r\n");
  utils::StringWriter out;
  server.SetReqRespStream(in, out);
  auto req = server.ReceiveRequest();
  ASSERT_TRUE(req);
  EXPECT_EQ((*req)->Path, "/other");
  Response resp;
  resp.Status = 204;
  ASSERT_EQ(server.SendResponse(resp), nullptr);
  // Without a transaction ID the header line is still written, with an empty value.
  EXPECT_EQ(out.text, "HTTP/1.1 204 No Content\r\nConnection: close\r\nX-Request-Id: \r\n\r\n");
  EXPECT_EQ(unusedOut.text, "");
}

// For responses small enough to go out in a single write, which it checks.
std::string send(Response& r) {
  utils::StringReader in("");
  recordingWriter out;
  Server server(in, out);
  Error err = server.SendResponse(r);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(out.writes.size(), 1u) << "the answer goes out in one write";
  return out.writes.empty() ? std::string() : out.writes.front();
}

// A large body goes out behind its head in writes of 64 KiB, read from its blocks as it goes:
// the same bytes as one write would carry, never held a second time.
TEST(SendResponse, LargeBodyGoesOutInPiecesOfTheSameBytes) {
  std::vector<std::string> blocks;
  std::string whole;
  for (int i = 0; i < 40; ++i) {
    // Lengths from 100000 to 100039 do not line up with 65536, so the pieces have to run across
    // the borders of the blocks.
    blocks.push_back(std::string(100000 + i, static_cast<char>('a' + i % 26)));
    whole += blocks.back();
  }
  // The second size makes the head alone longer than 64 KiB; such a head may go out as one write.
  for (size_t headerSize : {size_t{10}, size_t{70000}}) {
    Response r;
    r.Status = 200;
    r.Headers.SetKeyValue("X-Big", std::string(headerSize, 'h'));
    r.Body = std::make_shared<utils::BlocksReader>(blocks);
    utils::StringReader in("");
    recordingWriter out;
    ASSERT_EQ(Server(in, out).SendResponse(r), nullptr);
    std::string sent;
    for (const auto& w : out.writes) {
      EXPECT_LE(w.size(), std::max<size_t>(64 * 1024, headerSize + 100)) << headerSize;
      sent += w;
    }
    const std::string head =
        "HTTP/1.1 200 OK\r\nConnection: close\r\nX-Big: " + std::string(headerSize, 'h') +
        "\r\nX-Request-Id: \r\n\r\n";
    EXPECT_EQ(sent.size(), head.size() + whole.size());
    EXPECT_TRUE(sent == head + whole) << headerSize;
    // The division rounds up. With the 10-byte header 73 + 4000780 = 4000853 bytes are sent, which
    // is 61 full pieces and a rest, so 62 writes.
    EXPECT_EQ(out.writes.size(), (sent.size() + 65535) / 65536) << headerSize;
  }
}

TEST(SendResponse, TwoByteBodyAnswer) {
  Response r;
  r.Status = 200;
  r.TransactionID = "T-1";
  // Overridden by TransactionID, which has the last word on this header.
  r.Headers.SetKeyValue("X-Request-Id", "replaced");
  r.Headers.SetKeyValue("Content-Type", "text/json");
  r.Body = std::make_shared<utils::StringReader>("{}");
  EXPECT_EQ(send(r),
            "HTTP/1.1 200 OK\r\n"
            "Connection: close\r\n"
            "Content-Type: text/json\r\n"
            "X-Request-Id: T-1\r\n"
            "\r\n"
            "{}");
}

TEST(SendResponse, NotFoundErrorAnswer) {
  Response r;
  r.TransactionID = "T";
  r.SetError(404, errors::New("ErrInvalidPluginPath"));
  EXPECT_EQ(send(r),
            "HTTP/1.1 404 Not Found\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: ErrInvalidPluginPath\r\n"
            "X-Request-Id: T\r\n"
            "\r\n"
            "ErrInvalidPluginPath");
}

// Connection stands ahead of the sorted part. A line break inside a value would end the header
// line, so CR and LF become one blank apiece, which is why CR LF leaves two, and blanks at the
// ends are trimmed. A name with an empty list of values gets no line.
TEST(SendResponse, HeadersSortedByteWiseOneLinePerValueOnOneLineEach) {
  Response r;
  r.Status = 500;
  r.Headers.SetKeyValue("b", "lower case sorts after upper case");
  r.Headers.SetKeyValues("Accept-Encoding", {"gzip", "  \t padded \r\n"});
  r.Headers.SetKeyValue("Content-Webhook", "line one\nline two\r\nthree");
  r.Headers.SetKeyValues("Empty", {});
  EXPECT_EQ(send(r),
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Accept-Encoding: gzip\r\n"
            "Accept-Encoding: padded\r\n"
            "Content-Webhook: line one line two  three\r\n"
            "X-Request-Id: \r\n"
            "b: lower case sorts after upper case\r\n"
            "\r\n");
}

TEST(SendResponse, StatusLineForOtherCodes) {
  struct Case {
    int status;
    std::string line;
  };
  // A code without a known phrase keeps the blank after the number, and 42 is padded to three
  // digits.
  const Case cases[] = {
      {204, "HTTP/1.1 204 No Content\r\n"},
      {418, "HTTP/1.1 418 I'm a teapot\r\n"},
      {599, "HTTP/1.1 599 \r\n"},
      {42, "HTTP/1.1 042 \r\n"},
  };
  for (const auto& c : cases) {
    Response r;
    r.Status = c.status;
    EXPECT_TRUE(send(r).starts_with(c.line + "Connection: close\r\n")) << c.status;
  }
}

// The start of the body is read before the head is written, so a failure at the first read leaves
// the output empty instead of a head without a body.
TEST(SendResponse, BodyReadFailureWritesNothing) {
  Response r;
  r.Status = 200;
  r.Body = std::make_shared<failingReader>();
  utils::StringReader in("");
  recordingWriter out;
  Server server(in, out);
  Error err = server.SendResponse(r);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Error(), "disk on fire");
  EXPECT_TRUE(out.writes.empty());
}

TEST(SendResponse, WriteErrorIsReturned) {
  struct brokenWriter final : utils::Writer {
    Error Write(std::string_view) override { return errors::New("broken pipe"); }
  } out;
  utils::StringReader in("");
  Server server(in, out);
  Response r;
  r.Status = 200;
  Error err = server.SendResponse(r);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Error(), "broken pipe");
}

}  // namespace
}  // namespace kelvane::plugin::protocol::http
