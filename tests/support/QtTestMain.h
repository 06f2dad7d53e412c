#pragma once

#include "qt/window/TervaneApplication.h"

#include <QTest>

// main() of a Qt Test program, under the program's own application object.
#define TERVANE_QTEST_MAIN(TestClass)                        \
    int main(int argc, char** argv) {                        \
        tervane::TervaneApplication application(argc, argv); \
        TestClass test;                                      \
        return QTest::qExec(&test, argc, argv);              \
    }
