#pragma once
// How large a JSON text becomes in the indented form, known before it is read into memory.
#include <cstddef>
#include <string_view>

namespace kelvane::json {

// A lower bound of the size of text's value written indented (three blanks per level, one
// member per line): each member's line break and indentation, each key and string byte, one
// byte per number or literal. A compact text can grow many times over (nesting costs the square
// of its depth); escapes and numbers written shorter make the bound lower than the real size.
// A key repeated in one object, which the reader keeps once, counts each time it appears. Text
// that is not JSON gives some number: the parser refuses it.
size_t IndentedSizeAtLeast(std::string_view text);

}  // namespace kelvane::json
