"""The frame table generator: short function names and the source line each address gets."""
import unittest

from frameTable import innermost_calls, locate, short_name


class ShortName(unittest.TestCase):
    def test_template_parameter_lists_return_types_and_suffixes_go(self):
        cases = [
            ("kelvane::routes::processPerformance::dataRoute<kelvane::routes::processPerformance::"
             "ProcessorIndex(kelvane::plugin::protocol::Request&)::{lambda(auto:1 const&)#1}>("
             "std::basic_string_view<char, std::char_traits<char> >, char const*)::{lambda()#1}::"
             "operator()() const",
             "kelvane::routes::processPerformance::dataRoute::{lambda#1}::operator()"),
            ("std::shared_ptr<kelvane::ErrorValue const> kelvane::json::detail::encodeRecord<"
             "kelvane::model::PerformanceMemory>(kelvane::json::detail::encoder&, "
             "kelvane::model::PerformanceMemory const&)",
             "kelvane::json::detail::encodeRecord"),
            ("kelvane::json::ParseExact[abi:cxx11](std::basic_string_view<char, "
             "std::char_traits<char> >)", "kelvane::json::ParseExact"),
            ("kelvane::json::(anonymous namespace)::fileError(std::basic_string_view<char, "
             "std::char_traits<char> >, int) [clone .constprop.0] [clone .cold]",
             "kelvane::json::(anonymous namespace)::fileError"),
            ("non-virtual thunk to kelvane::x::Foo::Bar()", "kelvane::x::Foo::Bar"),
            ("kelvane::a::b::~b()", "kelvane::a::b::~b"),
            ("kelvane::f(void (*)(int))", "kelvane::f"),
            ("kelvane::a::f() &&", "kelvane::a::f"),
            ("main", "main"),
        ]
        for demangled, expected in cases:
            with self.subTest(demangled=demangled):
                self.assertEqual(short_name(demangled), expected)

    def test_operators_keep_their_symbols(self):
        cases = [
            ("kelvane::util::operator<<(std::ostream&, kelvane::x const&)",
             "kelvane::util::operator<<"),
            ("bool kelvane::operator< <int>(kelvane::a<int> const&, kelvane::a<int> const&)",
             "kelvane::operator<"),
            ("kelvane::a::operator()(int) const", "kelvane::a::operator()"),
            ("kelvane::a::operator->() const", "kelvane::a::operator->"),
            ("kelvane::a::operator==(kelvane::a const&) const", "kelvane::a::operator=="),
            ("kelvane::a::operator new(unsigned long)", "kelvane::a::operator new"),
            ("kelvane::a::operator std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> >() const", "kelvane::a::operator std::__cxx11::basic_string"),
        ]
        for demangled, expected in cases:
            with self.subTest(demangled=demangled):
                self.assertEqual(short_name(demangled), expected)


class Locate(unittest.TestCase):
    HEADER = "/usr/include/c++/12/bits/std_function.h"

    def test_library_code_inlined_into_a_function_keeps_the_statement_before_it(self):
        rows = [(0x10, "src/a.cpp", 5, False), (0x14, self.HEADER, 591, False),
                (0x18, self.HEADER, 592, False), (0x1C, "src/a.cpp", 7, False)]
        self.assertEqual(locate(rows), [(0x10, "src/a.cpp", 5), (0x1C, "src/a.cpp", 7)])

    def test_a_function_starting_in_library_code_takes_its_first_own_line(self):
        rows = [(0x10, self.HEADER, 243, False), (0x14, "src/h.h", 21, False)]
        self.assertEqual(locate(rows), [(0x10, "src/h.h", 21)])

    def test_rows_without_a_line_and_equal_neighbours_merge(self):
        rows = [(0x10, "src/a.cpp", 5, False), (0x12, "src/a.cpp", 0, False),
                (0x14, "src/a.cpp", 5, False), (0x16, "tests/b.cpp", 9, False)]
        self.assertEqual(locate(rows), [(0x10, "src/a.cpp", 5), (0x16, "tests/b.cpp", 9)])

    def test_at_one_address_the_first_own_row_holds(self):
        rows = [(0x10, "src/a.cpp", 5, False), (0x10, "src/h.h", 21, False)]
        self.assertEqual(locate(rows), [(0x10, "src/a.cpp", 5)])

    def test_a_function_of_library_code_only_has_no_rows(self):
        self.assertEqual(locate([(0x10, self.HEADER, 243, False)]), [])

    def test_library_code_inlined_by_a_call_takes_the_call_s_line(self):
        # The branch of line 50 is laid out before the call of line 45: the library's call
        # instruction follows line 50's code in address order.
        rows = [(0x10, "src/a.cpp", 50, False), (0x14, self.HEADER, 591, False),
                (0x18, self.HEADER, 592, False), (0x1C, "src/a.cpp", 52, False)]
        cases = [
            ("the whole library code", [(0x14, 0x1C, "src/a.cpp", 45)],
             [(0x10, "src/a.cpp", 50), (0x14, "src/a.cpp", 45), (0x1C, "src/a.cpp", 52)]),
            ("a call that ends inside a row", [(0x14, 0x16, "src/a.cpp", 45)],
             [(0x10, "src/a.cpp", 50), (0x14, "src/a.cpp", 45), (0x16, "src/a.cpp", 50),
              (0x1C, "src/a.cpp", 52)]),
            ("two calls, one after the other",
             [(0x14, 0x18, "src/a.cpp", 45), (0x18, 0x1C, "src/a.cpp", 47)],
             [(0x10, "src/a.cpp", 50), (0x14, "src/a.cpp", 45), (0x18, "src/a.cpp", 47),
              (0x1C, "src/a.cpp", 52)]),
            ("a call over the function's own rows holds no sway there",
             [(0x10, 0x20, "src/a.cpp", 45)],
             [(0x10, "src/a.cpp", 50), (0x14, "src/a.cpp", 45), (0x1C, "src/a.cpp", 52)]),
        ]
        for name, inlined, expected in cases:
            with self.subTest(name):
                self.assertEqual(locate(rows, inlined), expected)


class InnermostCalls(unittest.TestCase):
    def test_the_innermost_call_covers_each_address(self):
        cases = [
            ("nested", [(0x10, 0x30, 0, "src/a.cpp", 45), (0x18, 0x20, 1, "src/h.h", 7)],
             [(0x10, 0x18, "src/a.cpp", 45), (0x18, 0x20, "src/h.h", 7),
              (0x20, 0x30, "src/a.cpp", 45)]),
            ("same range, deeper wins",
             [(0x18, 0x20, 1, "src/h.h", 7), (0x18, 0x20, 0, "src/a.cpp", 45)],
             [(0x18, 0x20, "src/h.h", 7)]),
            ("apart, unsorted", [(0x40, 0x48, 0, "src/a.cpp", 9), (0x10, 0x18, 0, "src/a.cpp", 5)],
             [(0x10, 0x18, "src/a.cpp", 5), (0x40, 0x48, "src/a.cpp", 9)]),
            ("an inner range past its caller's end is cut there",
             [(0x10, 0x20, 0, "src/a.cpp", 45), (0x18, 0x28, 1, "src/h.h", 7)],
             [(0x10, 0x18, "src/a.cpp", 45), (0x18, 0x20, "src/h.h", 7)]),
            ("none", [], []),
        ]
        for name, calls, expected in cases:
            with self.subTest(name):
                self.assertEqual(innermost_calls(calls), expected)


if __name__ == "__main__":
    unittest.main()
