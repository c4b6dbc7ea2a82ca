// The name a printout's PDF is first proposed under: what it holds, in the documents folder when
// there is one, else in the home folder, never a file named after a missing documents folder.
#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <filesystem>

#include "app/pdf_name.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class PdfNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        const char* config = std::getenv("XDG_CONFIG_HOME");
        home_ = home != nullptr ? home : "";
        config_ = config != nullptr ? config : "";
        hadConfig_ = config != nullptr;
        setenv("HOME", folder_.path().c_str(), 1);
        // No user-dirs file: the documents folder is the home's Documents.
        setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", home_.c_str(), 1);
        if (hadConfig_) setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    QString In(const char* name) const { return QDir(QString::fromStdString(folder_.path())).filePath(QString::fromUtf8(name)); }

    TempFolder folder_;
    std::string home_, config_;
    bool hadConfig_ = false;
};

TEST_F(PdfNameTest, EachPrintoutHasItsNameInTheDocumentsFolderElseTheHome) {
    // No documents folder: the home folder, with the printout's name (never ~/Documents as a file).
    EXPECT_EQ(PdfDefaultPath(PrintLayout::kList, QString()), In("contactos-lista.pdf"));
    // A file of that name is no folder either.
    folder_.Write("Documents", "not a folder");
    EXPECT_EQ(PdfDefaultPath(PrintLayout::kLabels3x8, QString()), In("contactos-etiquetas.pdf"));
    std::filesystem::remove(folder_.File("Documents"));
    std::filesystem::create_directory(folder_.File("Documents"));

    struct Case { PrintLayout layout; const char* key; const char* name; };
    const Case cases[] = {
        {PrintLayout::kList, "", "Documents/contactos-lista.pdf"},
        {PrintLayout::kLabels3x8, "", "Documents/contactos-etiquetas.pdf"},
        {PrintLayout::kLabels2x7, "", "Documents/contactos-etiquetas.pdf"},
        {PrintLayout::kCard, "Bodegas Peñalba", "Documents/contacto-Bodegas Peñalba.pdf"},
        // A slash would name a folder, a leading dot hide the file.
        {PrintLayout::kCard, "Talleres A/B  S.L.", "Documents/contacto-Talleres A-B S.L..pdf"},
        {PrintLayout::kCard, "../x", "Documents/contacto--x.pdf"},
        {PrintLayout::kCard, "", "Documents/contacto.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PdfDefaultPath(c.layout, QString::fromUtf8(c.key)), In(c.name));
    }
}

}  // namespace
}  // namespace rt::test
