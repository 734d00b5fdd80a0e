// Functions whose short names and source files are 127 to 300 bytes long, around and past the
// size of the reads that take names out of the frame table. The #line directives give each its
// own long file.
#include "exception/longFrames_helpers.h"

#include "exception/exception.h"

namespace kelvane::exception::longFrames {
namespace {

// __func__ holds only the unqualified name, so the namespaces are put in front here. That prefix
// is 32 bytes long and counts toward the length the test checks; it has to follow the namespaces
// these functions live in, or the expected name stops matching the printed frame.
LongFrame made(const char* function, const char* file, int line, Error e) {
  return {"kelvane::exception::longFrames::" + std::string(function), file, line, std::move(e)};
}

}  // namespace

#line 1 "tests/exception/frameOf127Bytes/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.cpp"
// noinline gives the function a call frame of its own instead of dissolving it into All. The
// lengths are exact: 32 bytes of namespace and a 95-byte name make 127, and the path in the #line
// directive is 127 bytes too, so adding or removing a letter in either fails the test.
__attribute__((noinline)) LongFrame
of127Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx() {
  // The + 1 means the very next line, so the call to New has to stay directly below with nothing
  // in between. The test expects this number after the file name in the printed stack.
  const int line = __LINE__ + 1;
  Error e = New("LongFrame");
  // Emits no instruction, but volatile keeps the compiler from dropping it. With work left after
  // it, the call to New cannot become a tail call, which would take this function's frame off the
  // stack.
  asm volatile("");
  // __FILE__ yields the path given by the #line directive, not the name of the real source file.
  return made(__func__, __FILE__, line, std::move(e));
}

#line 1 "tests/exception/frameOf128Bytes/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.cpp"
// 32 bytes of namespace and a 96-byte name make 128.
__attribute__((noinline)) LongFrame
of128Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx() {
  const int line = __LINE__ + 1;
  Error e = New("LongFrame");
  asm volatile("");
  return made(__func__, __FILE__, line, std::move(e));
}

#line 1 "tests/exception/frameOf129Bytes/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.cpp"
// 32 and 97 bytes make 129, one past a power of two.
__attribute__((noinline)) LongFrame
of129Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx() {
  const int line = __LINE__ + 1;
  Error e = New("LongFrame");
  asm volatile("");
  return made(__func__, __FILE__, line, std::move(e));
}

#line 1 "tests/exception/frameOf255Bytes/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.cpp"
// 32 and 223 bytes make 255, one short of 256.
__attribute__((noinline)) LongFrame
of255Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx() {
  const int line = __LINE__ + 1;
  Error e = New("LongFrame");
  asm volatile("");
  return made(__func__, __FILE__, line, std::move(e));
}

#line 1 "tests/exception/frameOf256Bytes/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.cpp"
// 32 and 224 bytes make 256, exactly twice 128.
__attribute__((noinline)) LongFrame
of256Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx() {
  const int line = __LINE__ + 1;
  Error e = New("LongFrame");
  asm volatile("");
  return made(__func__, __FILE__, line, std::move(e));
}

#line 1 "tests/exception/frameOf300Bytes/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.cpp"
// 32 and 268 bytes make 300, which is no multiple of 128.
__attribute__((noinline)) LongFrame
of300Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx() {
  const int line = __LINE__ + 1;
  Error e = New("LongFrame");
  asm volatile("");
  return made(__func__, __FILE__, line, std::move(e));
}

// A braced list is evaluated left to right, and the test pairs entry i with its own list of
// lengths, so a new function needs its place in both.
std::vector<LongFrame> All() {
  return {
      of127Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx(),
      of128Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx(),
      of129Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx(),
      of255Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx(),
      of256Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx(),
      of300Bytes_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx()};
}

}  // namespace kelvane::exception::longFrames
