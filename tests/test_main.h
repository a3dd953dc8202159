// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QTest>

#include "forms/look.h"

// Like QTEST_MAIN, with the toolkit readied as the program readies it.
#define DORVANTA_TEST_MAIN(TestClass)                                                            \
  int main(int argc, char** argv) {                                                              \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    forms::PrepareToolkit();                                                                     \
    QApplication application(argc, argv);                                                        \
    TestClass test;                                                                              \
    return QTest::qExec(&test, argc, argv);                                                      \
  }
