"""The frame table generator: short function names and the source line each address gets."""
import unittest

from frameTable import locate, short_name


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


if __name__ == "__main__":
    unittest.main()
