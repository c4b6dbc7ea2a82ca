// The guide's five pages hold the same sections: F1 opens the page of the run's language at the section
// of the window in front, and a section written into some pages only would leave the others at their top.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

#include "app/contact_help.h"

namespace {

const char* const kLanguages[] = {"es", "en", "fr", "de", "it"};

QSet<QString> SectionIds(const char* language) {
    QFile page(QStringLiteral(QUINTARA_SOURCE_DIR "/doc/manual/quintara-%1.html").arg(QLatin1String(language)));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << language;
    const QString html = QString::fromUtf8(page.readAll());
    QSet<QString> ids;
    static const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\""));
    for (auto it = heading.globalMatch(html); it.hasNext();) ids.insert(it.next().captured(1));
    return ids;
}

TEST(GuidePagesTest, EveryPageHoldsEverySectionTheWindowsOpen) {
    const QSet<QString> spanish = SectionIds("es");
    for (auto section : {rt::GuideSection::kWindow, rt::GuideSection::kList, rt::GuideSection::kFind,
                         rt::GuideSection::kExport, rt::GuideSection::kImport, rt::GuideSection::kHistory,
                         rt::GuideSection::kSync})
        EXPECT_TRUE(spanish.contains(QLatin1String(rt::GuideAnchor(section)))) << rt::GuideAnchor(section);
    for (const char* language : kLanguages) {
        const QSet<QString> ids = SectionIds(language);
        for (const QString& id : spanish) EXPECT_TRUE(ids.contains(id)) << language << ": no section " << id.toStdString();
        for (const QString& id : ids) EXPECT_TRUE(spanish.contains(id)) << language << ": a section the Spanish page lacks: " << id.toStdString();
    }
}

}  // namespace
