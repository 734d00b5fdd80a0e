#include "exception/exception.h"

#include "exception/stack.h"

namespace kelvane::exception {
namespace {

class exceptionImpl final : public Exception {
 public:
  exceptionImpl(std::string code, kelvane::Error inner, stack callers)
      : errorCode_(std::move(code)), inner_(std::move(inner)), callers_(std::move(callers)) {}

  std::string Error() const override { return errorCode_; }
  const std::map<std::string, std::string>* GetData() const override { return nullptr; }
  std::string GetErrorCode() const override { return errorCode_; }
  kelvane::Error GetInnerError() const override { return inner_; }

  std::string Format(char verb, bool plus) const override {
    if (verb == 's') return errorCode_ + "\n";
    if (verb != 'v') return {};
    std::string out = errorCode_ + "\n";
    // Only the first frame in the plain variant, every frame in the detailed one.
    out += StackText(callers_, plus ? SIZE_MAX : 1);
    if (inner_) out += inner_->Format('v', plus) + "\n";
    return out;
  }

 private:
  std::string errorCode_;
  kelvane::Error inner_;
  stack callers_;
};

}  // namespace

__attribute__((noinline)) kelvane::Error New(std::string code, kelvane::Error inner) {
  // Skip this function so that the first frame is the one that asked for the exception.
  return std::make_shared<exceptionImpl>(std::move(code), std::move(inner), Capture(1, 32));
}

const Exception* As(const kelvane::Error& err) { return dynamic_cast<const Exception*>(err.get()); }

}  // namespace kelvane::exception
