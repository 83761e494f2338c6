#pragma once
// The main() of a test program whose windows need a screen of a given size: an offscreen
// screen of that size at 96 dpi, the application prepared as the program prepares it (its
// Japanese translations and typeface substitutes), then the tests.

#include "writing/drill_aids.h"

#include <QSize>

class QObject;

namespace testing {

int run_offscreen(QObject& test, int argc, char** argv, QSize screen);

// Where the writing drill finds its helps in a test: the recogniser's model that
// KANJI_TEST_HANDWRITING_MODEL names, if any, and the stroke-order table of the build.
writing::AidSources test_aid_sources();

} // namespace testing

// Runs the test class on a screen of `width` × `height`; the environment variables
// KANJI_TEST_SCREEN_WIDTH and KANJI_TEST_SCREEN_HEIGHT replace them when set, and
// KANJI_TEST_SCREEN_DPR gives the screen a scale factor (1 by default);
// KANJI_TEST_HANDWRITING_MODEL gives the writing drill a recogniser's model, so that its
// second look is on.
#define KANJI_TEST_MAIN(TestClass, width, height)                                         \
    int main(int argc, char** argv)                                                        \
    {                                                                                      \
        TestClass test;                                                                    \
        return testing::run_offscreen(test, argc, argv, QSize(width, height));             \
    }
