// Tables of orva_string cases, shared by the unit tests and by the program that writes
// the fuzzer's seed folder, so that every row seeds the fuzzer too.
#pragma once

#include <climits>
#include <vector>

namespace orva_string_cases {

// text.toInt() or text.firstInt() gives `expected`.
struct NumberCase {
    // Printed through SCOPED_TRACE or used to tell rows apart, so two rows of one table should not
    // share it.
    const char* name;
    const char* text;
    int expected;
};

// Blanks are space and tab but not newline, and they may come only before the sign. One sign is
// accepted, and it must touch the digits: "- 5" and "--5" both give 0. A value out of range is
// clamped, so "2147483648" gives INT_MAX and "-2147483649" gives INT_MIN. The limit goes by value,
// not by length: a long run of zeros before 17 still gives 17.
inline const std::vector<NumberCase> toIntCases = {
    {"Plain", "42", 42},
    {"Negative", "-7", -7},
    {"PlusSign", "+5", 5},
    {"LeadingBlanks", " \t 9", 9},
    {"BlankThenSign", " -7", -7},
    {"StopsAtLetter", "12abc", 12},
    {"NoDigits", "abc", 0},
    {"Empty", "", 0},
    {"SignOnly", "-", 0},
    {"SignThenBlank", "- 5", 0},
    {"DoubleSign", "--5", 0},
    {"NewlineIsNotBlank", "\n5", 0},
    {"BlankThenLetter", "  x1", 0},
    {"IntMax", "2147483647", INT_MAX},
    {"JustAboveIntMax", "2147483648", INT_MAX},
    {"FarAboveIntMax", "99999999999", INT_MAX},
    {"IntMin", "-2147483648", INT_MIN},
    {"JustBelowIntMin", "-2147483649", INT_MIN},
    {"ManyLeadingZeros", "000000000000000000000000000017", 17},
    {"FortyNines", "9999999999999999999999999999999999999999", INT_MAX},
};

// A minus counts only directly before the first digit: "a--3" gives -3, while "a-b5" gives 5.
// Reading ends with that first run of digits, so "3-4" gives 3.
inline const std::vector<NumberCase> firstIntCases = {
    {"PageNumber", "Page_3", 3},
    {"TwoDigits", "Layout_12", 12},
    {"MinusRightBefore", "Layout_-1", -1},
    {"NoDigits", "Page_", 0},
    {"Empty", "", 0},
    {"FirstOfTwo", "a1b2", 1},
    {"LeadingMinus", "-5", -5},
    {"MinusNotRightBefore", "a-b5", 5},
    {"DoubleMinus", "a--3", -3},
    {"TrailingMinus", "x-", 0},
    {"StopsAtMinus", "3-4", 3},
    {"SaturatesHigh", "ab99999999999", INT_MAX},
    {"SaturatesLow", "L_-99999999999", INT_MIN},
    {"IntMin", "L_-2147483648", INT_MIN},
};

// orva_string(format).arg(values[0]).arg(values[1])... gives `expected`; or, for the
// multiArg table, format.multiArg(values) gives `expected`.
struct FillCase {
    const char* name;
    const char* format;
    // Taken in order, not by placeholder number: the first value goes to the lowest number
    // present.
    std::vector<const char*> values;
    const char* expected;
};

// A call fills all occurrences of the lowest number present, and the next call scans the result,
// inserted text included: "%1 %3" becomes "%2 %3", then "b %3", then "b c". A number has one or
// two digits and no leading zero, so "%100" is read as %10 followed by a plain 0.
inline const std::vector<FillCase> chainedArgCases = {
    {"FillsFieldsInOrder", "XI '%1' '%2'", {"1", "alm_"}, "XI '1' 'alm_'"},
    {"EveryOccurrence", "%1 %1", {"a"}, "a a"},
    {"LowestPresentFirst", "%2 and %5", {"x"}, "x and %5"},
    {"OutOfOrderInText", "%2 %1", {"a", "b"}, "b a"},
    {"NoneLeftUnchanged", "plain", {"a"}, "plain"},
    {"MoreValuesThanPlaceholders", "%1", {"a", "b", "c"}, "a"},
    {"InsertedPlaceholderFilledLater", "%1", {"%1", "y"}, "y"},
    {"InsertedHigherPlaceholder", "%1 %3", {"%2", "b", "c"}, "b c"},
    {"TenIsNotOneThenZero", "%1 %10", {"a", "b"}, "a b"},
    {"HundredIsTenThenZero", "%100", {"x"}, "x0"},
    {"HighestPlaceholders", "%99 %98", {"a", "b"}, "b a"},
    {"PlainPercentTexts", "100% %0 %x %", {"a"}, "100% %0 %x %"},
    {"LeadingZeroIsPlain", "%05 %1", {"a"}, "%05 a"},
    {"PercentBeforePlaceholder", "%%1", {"a"}, "%a"},
    {"PercentAfterPlaceholder", "%1%", {"a"}, "a%"},
    {"EmptyFormat", "", {"a"}, ""},
    {"EmptyValue", "[%1]", {""}, "[]"},
};

// The numbers found in the format are ranked and matched with the values in order, so "%3 %7"
// takes x and y. Inserted text is not scanned again: "%1-%2" with "a%2" and "b" gives "a%2-b",
// where chained calls would fill the inserted %2 as well. Surplus values are dropped and surplus
// placeholders stay.
inline const std::vector<FillCase> multiArgCases = {
    {"InsertedTextNotScanned", "%1-%2", {"a%2", "b"}, "a%2-b"},
    {"InsertedSamePlaceholder", "%1", {"%1"}, "%1"},
    {"FillsFieldsInOrder", "XI '%1' '%2'", {"1", "alm_"}, "XI '1' 'alm_'"},
    {"FewerValuesThanPlaceholders", "%1 %2 %3", {"a"}, "a %2 %3"},
    {"NineValuesFivePlaceholders", "%1/%2/%3/%4/%5", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "a/b/c/d/e"},
    {"GapsInNumbers", "%3 %7", {"x", "y"}, "x y"},
    {"EveryOccurrence", "%1%1%2", {"a", "b"}, "aab"},
    {"NoValues", "%1", {}, "%1"},
    {"DiagnosticWithEmptyTail", "\"%1\" \"%2\"", {"colour", "text", "", "", "", "", "", "", ""}, "\"colour\" \"text\""},
};

}  // namespace orva_string_cases
