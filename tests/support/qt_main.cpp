// main() of the tests that drive real Qt widgets: the QApplication exists before any test runs and
// lives until the last one ends. Without a display the offscreen platform is used. The contacts' texts
// are in the catalog from the start, as the programs install them before anything is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "contacts/contacts_layers.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    rt::ContactsTextsInstall();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
