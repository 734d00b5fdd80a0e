// The calls are made from switches, as a dispatcher makes them: the compiler lays the branches'
// code out in an order of its own, so the statement before a call instruction in address order is
// often another branch's.
#include "exception/inlinedCalls_helpers.h"

#include <functional>
#include <variant>

#include "exception/exception.h"

namespace kelvane::exception::inlinedCalls {
namespace {

// Frames print short names without parameter lists, so this prefix followed by __func__ gives the
// exact function text to look for in the stack.
const std::string kScope = "kelvane::exception::inlinedCalls::(anonymous namespace)::";

// The number ends up in the error code: 2 gives "Inlined2". Being kept out of line leaves this
// function a frame of its own, apart from the caller's.
__attribute__((noinline)) Error made(int which) {
  asm volatile("");
  return New("Inlined" + std::to_string(which));
}

struct visitor {
  __attribute__((noinline)) Error operator()(int which) const { return made(which); }
  __attribute__((noinline)) Error operator()(const std::string& which) const {
    return made(static_cast<int>(which.size()));
  }
};

// Case 0 finishes its label after the call and the other branches before it, so different
// statements precede each call.
__attribute__((noinline)) Call throughFunction(int which, const std::function<Error(int)>& make) {
  std::string name = "std::function ";
  switch (which) {
    case 0: {
      // __LINE__ + 1 is right only while the call sits on the very next line, here and in the
      // other callers; nothing may come between the two.
      const int line = __LINE__ + 1;
      Error e = make(0);
      return {name + "0", kScope + __func__, line, std::move(e)};
    }
    case 1: {
      name += "1";
      const int line = __LINE__ + 1;
      Error e = make(1);
      return {name, kScope + __func__, line, std::move(e)};
    }
    default: {
      name += std::to_string(which);
      const int line = __LINE__ + 1;
      Error e = make(which);
      return {name, kScope + __func__, line, std::move(e)};
    }
  }
}

__attribute__((noinline)) Call throughInvoke(int which, Error (*make)(int)) {
  switch (which) {
    case 0: {
      const int line = __LINE__ + 1;
      Error e = std::invoke(make, 0);
      return {"std::invoke 0", kScope + __func__, line, std::move(e)};
    }
    default: {
      std::string name = "std::invoke " + std::to_string(which);
      const int line = __LINE__ + 1;
      Error e = std::invoke(make, which);
      return {name, kScope + __func__, line, std::move(e)};
    }
  }
}

// The label ends in the index of the held alternative: 3 gives "std::visit 0", while "four" gives
// "std::visit 1" and reaches made as its length, 4.
__attribute__((noinline)) Call throughVisit(const std::variant<int, std::string>& v) {
  const int line = __LINE__ + 1;
  Error e = std::visit(visitor{}, v);
  return {"std::visit " + std::to_string(v.index()), kScope + __func__, line, std::move(e)};
}

}  // namespace

// 2 reaches the default branch of throughFunction and 1 that of throughInvoke; with both visitor
// overloads that makes seven calls.
std::vector<Call> All() {
  const std::function<Error(int)> make = [](int which) { return made(which); };
  std::vector<Call> calls;
  for (int which : {0, 1, 2}) calls.push_back(throughFunction(which, make));
  for (int which : {0, 1}) calls.push_back(throughInvoke(which, made));
  calls.push_back(throughVisit(3));
  calls.push_back(throughVisit(std::string("four")));
  return calls;
}

}  // namespace kelvane::exception::inlinedCalls
