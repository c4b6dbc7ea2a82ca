// Telephone numbers turned into tel: links for the desktop.
#include "app/phone_link.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace rt {

QString PhoneNumberForLink(const QString& text) {
    const QString trimmed = text.trimmed();
    QString number;
    if (trimmed.startsWith(QLatin1Char('+'))) number += QLatin1Char('+');
    bool digit = false;
    for (QChar c : trimmed) {
        if (!c.isLetterOrNumber()) continue;
        digit = digit || c.isDigit();
        number += c;
    }
    return digit ? number : QString();
}

namespace {

// How long the question to the desktop's handler registry may take.
constexpr int kHandlerQueryMs = 3000;

// false only when the desktop's registry answers that no application takes tel: links; true when it
// names one or cannot be asked (then opening the link tells).
bool TelHandlerMayExist() {
    // Only a desktop session has a registry; elsewhere (offscreen) opening the link answers itself.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland")) return true;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return true;
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tel")});
    if (!query.waitForFinished(kHandlerQueryMs)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

DialOutcome DialPhone(const QString& text) {
    const QString number = PhoneNumberForLink(text);
    if (number.isEmpty()) return DialOutcome::kNoNumber;
    if (!TelHandlerMayExist()) return DialOutcome::kNoApplication;
    const bool opened = QDesktopServices::openUrl(QUrl(QStringLiteral("tel:") + number));
    return opened ? DialOutcome::kHandedOver : DialOutcome::kNoApplication;
}

}  // namespace rt
