// Fuzz target of the reader of WebDAV answers: an input is a server's multistatus body. Whatever it
// holds, the reader ends, and reading the same body twice gives the same answer. A body built from
// the hrefs and texts the reader found, as a server would write it, reads back as them.
#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>
#include <cstdint>

#include "sync/dav_xml.h"
#include "tests/fuzz/support/fuzz_runtime.h"

namespace {

using rt::sync::DavMultistatus;
using rt::sync::DavResponse;

const QString kDav = QStringLiteral("DAV:");
const QString kCard = QStringLiteral("urn:ietf:params:xml:ns:carddav");

bool Same(const DavMultistatus& a, const DavMultistatus& b) {
    if (a.valid != b.valid || a.syncToken != b.syncToken || a.responses.size() != b.responses.size()) return false;
    for (std::size_t i = 0; i < a.responses.size(); ++i) {
        const DavResponse& x = a.responses[i];
        const DavResponse& y = b.responses[i];
        if (x.href != y.href || x.status != y.status || x.props.size() != y.props.size()) return false;
        for (const auto& [name, p] : x.props) {
            auto it = y.props.find(name);
            if (it == y.props.end() || it->second.text != p.text || it->second.hrefs != p.hrefs ||
                it->second.inside != p.inside)
                return false;
        }
    }
    return true;
}

// A multiget answer with each response's href, ETag and card text, as a server writes it.
QByteArray MultigetAnswer(const DavMultistatus& ms) {
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeNamespace(kDav, QStringLiteral("d"));
    w.writeNamespace(kCard, QStringLiteral("c"));
    w.writeStartElement(kDav, QStringLiteral("multistatus"));
    for (const DavResponse& r : ms.responses) {
        w.writeStartElement(kDav, QStringLiteral("response"));
        w.writeTextElement(kDav, QStringLiteral("href"), r.href);
        w.writeStartElement(kDav, QStringLiteral("propstat"));
        w.writeStartElement(kDav, QStringLiteral("prop"));
        w.writeTextElement(kDav, QStringLiteral("getetag"), r.Text(QStringLiteral("getetag")));
        w.writeTextElement(kCard, QStringLiteral("address-data"), r.Text(QStringLiteral("address-data")));
        w.writeEndElement();
        w.writeTextElement(kDav, QStringLiteral("status"), QStringLiteral("HTTP/1.1 200 OK"));
        w.writeEndElement();
        w.writeEndElement();
    }
    if (!ms.syncToken.isEmpty()) w.writeTextElement(kDav, QStringLiteral("sync-token"), ms.syncToken);
    w.writeEndElement();
    w.writeEndDocument();
    return body;
}

// Whether the text survives XML: characters XML 1.0 cannot carry are left out of the round trip.
bool XmlCarries(const QString& s) {
    for (QChar c : s) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF) return false;
        if (u == 0xD) return false;  // XML reads a CR as a line feed
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rt;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DavMultistatus ms = sync::DavParse(body);
    fuzz::FuzzCheck(Same(ms, sync::DavParse(body)), "the same body reads the same twice");
    if (!ms.valid) return 0;
    for (const DavResponse& r : ms.responses)
        if (!XmlCarries(r.href) || !XmlCarries(r.Text(QStringLiteral("getetag"))) ||
            !XmlCarries(r.Text(QStringLiteral("address-data"))) || r.href != r.href.trimmed())
            return 0;
    if (!XmlCarries(ms.syncToken) || ms.syncToken != ms.syncToken.trimmed()) return 0;
    const DavMultistatus back = sync::DavParse(MultigetAnswer(ms));
    fuzz::FuzzCheck(back.valid && back.responses.size() == ms.responses.size() && back.syncToken == ms.syncToken,
                    "a server's answer of the responses read gives as many responses");
    for (std::size_t i = 0; i < back.responses.size() && i < ms.responses.size(); ++i) {
        const DavResponse& a = ms.responses[i];
        const DavResponse& b = back.responses[i];
        fuzz::FuzzCheck(b.href == a.href && b.Text(QStringLiteral("getetag")) == a.Text(QStringLiteral("getetag")) &&
                            b.Text(QStringLiteral("address-data")) == a.Text(QStringLiteral("address-data")),
                        "a server's answer of the responses read gives their hrefs, ETags and cards back");
    }
    return 0;
}
