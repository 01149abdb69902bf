// The magnification text of the INFO screen: 4 / length with a letter for
// each factor of 1000 taken out of the length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/info_screen.h"

namespace {

TEST(FormatMagnification, ScalesByThousandsAndCutsToSevenCharacters) {
    struct Case {
        double length;
        const char* text;
    };
    const Case cases[] = {
        {4.0, " 1.0000  "},     {0.0001, "40.0000 K"},
        {0.002, "2000.00  "},                          // 2000.0000 cut to its first 7 characters
        {1.0e-7, "40.0000 M"},  {0.001, "4000.00  "},  // exactly 0.001 needs no factor
        {0.675, " 5.9259  "},   {8.0, " 0.5000  "},
        {1.0e10, " 0.0000  "},  {4.0e-12, "1000.00 G"},
        {4.0e-15, "1000.00 T"}, {4.0e-18, "1000.00 Q"},
        {2.0e-20, "200.000 D"}, {1.0e-21, "4000.00 D"},  // the smallest length the letters reach
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatMagnification(c.length), c.text) << "length " << c.length;
    }
}

TEST(FormatMagnification, LengthsWithoutALetterOrWithoutAMagnificationEnd) {
    // Beyond the sixth factor of 1000 the text says "more than 4000 D".
    EXPECT_EQ(formatMagnification(1.0e-22), ">4000.0 D");
    EXPECT_EQ(formatMagnification(std::numeric_limits<double>::denorm_min()), ">4000.0 D");
    // No magnification belongs to a length of 0 or less, or to one that is no number.
    for (const double length : {0.0, -0.0, -4.0, -1.0e-30, -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(formatMagnification(length), "invalid  ") << length;
    }
    EXPECT_EQ(formatMagnification(std::numeric_limits<double>::infinity()), " 0.0000  ");
    EXPECT_EQ(formatMagnification(std::numeric_limits<double>::max()), " 0.0000  ");
}

}  // namespace
