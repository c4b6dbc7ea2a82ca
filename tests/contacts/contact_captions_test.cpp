// The ten contact fields are captioned in the runtime's questions (the export's choice of limits
// and their form) by the contact window's labels in the run's language; any other table keeps its
// field names, and the expressions always name the fields themselves.
#include <gtest/gtest.h>

#include "contacts/contact_captions.h"
#include "contacts/contact_catalog.h"
#include "runtime/data/field_caption.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/trans/limits_form.h"
#include "tests/runtime/data/data_fixture.h"
#include "tests/support/language_file.h"

namespace rt::test {
namespace {

class ContactCaptionsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        previous_ = FieldCaptionSet(ContactFieldCaption);
        previousTexts_ = CatalogTextsSet(&ContactCatalog());
        contacts_ = AddFile("contactos", {{"RAZON_SOCIAL", 60, 'A'}, {"NOMBRE", 60, 'A'}, {"DIRECCION", 60, 'A'},
                                          {"CP", 5, 'A'}, {"POBLACION", 40, 'A'}, {"TELEFONO", 20, 'A'},
                                          {"MOVIL", 20, 'A'}, {"EMAIL", 60, 'A'}, {"OTROS", 60, 'A'},
                                          {"OBSERVACIONES", 250, 'A'}});
    }
    void TearDown() override {
        FieldCaptionSet(previous_);
        CatalogTextsSet(previousTexts_);
        DataTest::TearDown();
    }
    std::string Caption(std::uint8_t file, std::uint16_t field) {
        DynScope scope;
        return Str(FieldCaption(file, field));
    }

    FieldCaptionFn previous_ = nullptr;
    const CatalogTexts* previousTexts_ = nullptr;
    std::uint8_t contacts_ = 0;
};

TEST_F(ContactCaptionsTest, TheContactFieldsTakeTheWindowsLabels) {
    const char* spanish[] = {"RAZON SOCIAL", "NOMBRE", "DIRECCION", "C.P.",    "POBLACION",
                             "TELEFONO",     "MOVIL",  "E-MAIL",    "OTROS",   "OBSERVACIONES"};
    for (std::uint16_t i = 1; i <= 10; ++i) EXPECT_EQ(Caption(contacts_, i), spanish[i - 1]) << i;
    {
        DynScope scope;
        std::uint16_t first = 0;
        // The label is the caption; the expression names the field.
        EXPECT_EQ(Str(LimitsForm(contacts_, D("'S','','','L'"), &first)),
                  "'RAZON SOCIAL :':'A60':RAZON_SOCIAL{}==,'C.P. (Desde):':'A5':CP{}>=,'C.P. (Hasta):':'A5':CP{}<=");
        EXPECT_EQ(Str(LimitsChoiceForm(contacts_)).rfind("'RAZON SOCIAL(L/S):':'A1','NOMBRE(L/S):':'A1'", 0), 0u);
    }
    // Another table keeps its names.
    const std::uint8_t other = AddFile("gente", {{"RAZON_SOCIAL", 30, 'A'}, {"NOMBRE", 30, 'A'}});
    EXPECT_EQ(Caption(other, 1), "RAZON_SOCIAL");
}

TEST_F(ContactCaptionsTest, InAnotherLanguageTheSharedLabelIsSplitAndAQuoteCannotEndTheLabel) {
    LanguageFile german("DE", "0208 &FIRMA:\r\n0211 PLZ / ORT:\r\n0215 D'AUTRES :\r\n");
    EXPECT_EQ(Caption(contacts_, 1), "FIRMA");
    EXPECT_EQ(Caption(contacts_, 4), "PLZ");
    EXPECT_EQ(Caption(contacts_, 5), "ORT");
    EXPECT_EQ(Caption(contacts_, 9), "D\x92" "AUTRES");
}

}  // namespace
}  // namespace rt::test
