// Keeps the reading of multistatus answers (namespaces honoured: a property is known by its local
// name inside a DAV: prop) and the writing of the request bodies.
#include "sync/dav_xml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace rt::sync {
namespace {

// Namespaces are matched by URI, never by prefix, when parsing; the prefixes d, c and cs given
// below are used only when writing bodies.
const QString kDav = QStringLiteral("DAV:");
const QString kCard = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QString kServer = QStringLiteral("http://calendarserver.org/ns/");

// The second space-separated word is taken as the status; a line with one word, or a second word
// that is no number (toInt gives 0), yields 0, which no 2xx check accepts.
int StatusOf(const QString& line) {
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Reads one property element (the reader at its start) to its end.
DavProperty ReadProperty(QXmlStreamReader& xml) {
    DavProperty p;
    // Depth counts the property element itself, so the loop stops at its own end tag and leaves
    // the reader there, which lets the caller's readNextStartElement loop go on to the next
    // sibling property.
    int depth = 1;
    bool inHref = false;
    QString href;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // Every descendant's local name is recorded, at any depth and in any namespace, not
            // only the direct children.
            p.inside.push_back(xml.name().toString());
            if (xml.name() == QLatin1String("href") && xml.namespaceUri() == kDav) {
                inHref = true;
                href.clear();
            }
        } else if (xml.isEndElement()) {
            --depth;
            // The end is matched by local name only; the start was checked for the DAV: namespace.
            if (inHref && xml.name() == QLatin1String("href")) {
                p.hrefs.push_back(href.trimmed());
                inHref = false;
            }
        } else if (xml.isCharacters()) {
            // All character data at every depth is gathered, whitespace between child elements
            // included, so readers such as the getetag lookups trim it.
            p.text += xml.text();
            if (inHref) href += xml.text();
        }
    }
    return p;
}

}  // namespace

DavMultistatus DavParse(const QByteArray& body) {
    DavMultistatus out;
    QXmlStreamReader xml(body);
    // Set right after each emplace_back and used only on the newest response, so the reallocation
    // emplace_back may cause never leaves it stale.
    DavResponse* current = nullptr;
    int propstatStatus = 0;
    bool inPropstat = false;
    std::map<QString, DavProperty> pending;  // the props of the propstat being read
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            // Only this start element is skipped; the children of a foreign element are still read
            // and matched.
            if (xml.namespaceUri() != kDav) continue;
            if (name == QLatin1String("multistatus")) {
                out.valid = true;
            } else if (name == QLatin1String("response")) {
                out.responses.emplace_back();
                current = &out.responses.back();
            } else if (name == QLatin1String("href") && current != nullptr) {
                current->href = xml.readElementText().trimmed();
            } else if (name == QLatin1String("propstat")) {
                propstatStatus = 0;
                inPropstat = true;
                pending.clear();
            } else if (name == QLatin1String("prop") && current != nullptr) {
                // Each child is one property.
                while (xml.readNextStartElement()) {
                    const QString prop = xml.name().toString();
                    // Keyed by local name alone: two properties with one local name in different
                    // namespaces leave only the later one.
                    pending[prop] = ReadProperty(xml);
                }
            } else if (name == QLatin1String("status")) {
                const int status = StatusOf(xml.readElementText());
                // A status inside a propstat belongs to that propstat's properties, not to the
                // response.
                if (inPropstat) propstatStatus = status;
                else if (current != nullptr) current->status = status;  // the response's own
            } else if (name == QLatin1String("sync-token") && current == nullptr) {
                // Only a sync-token outside every response is taken, which is the multistatus's
                // own.
                out.syncToken = xml.readElementText().trimmed();
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == kDav) {
            if (xml.name() == QLatin1String("propstat") && current != nullptr) {
                // Properties of a non-2xx propstat are dropped, so a property the server answered
                // with 404 is absent and Has reports false.
                if (propstatStatus >= 200 && propstatStatus < 300) {
                    for (auto& [k, v] : pending) current->props[k] = std::move(v);
                }
                inPropstat = false;
                pending.clear();
            } else if (xml.name() == QLatin1String("response")) {
                // Clearing current here is what lets a sync-token after the last response be read
                // as the answer's own.
                current = nullptr;
            }
        }
    }
    // A parse error marks the whole answer invalid, although responses read before the error stay
    // in out.
    if (xml.hasError()) out.valid = false;
    return out;
}

// Each name is written as an empty element in the namespace of its list; the three namespaces are
// declared on the root element.
QByteArray DavPropfindBody(const std::vector<QString>& davProps, const std::vector<QString>& cardProps,
                           const std::vector<QString>& serverProps) {
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeNamespace(kDav, QStringLiteral("d"));
    w.writeNamespace(kCard, QStringLiteral("c"));
    w.writeNamespace(kServer, QStringLiteral("cs"));
    w.writeStartElement(kDav, QStringLiteral("propfind"));
    w.writeStartElement(kDav, QStringLiteral("prop"));
    for (const QString& p : davProps) w.writeEmptyElement(kDav, p);
    for (const QString& p : cardProps) w.writeEmptyElement(kCard, p);
    for (const QString& p : serverProps) w.writeEmptyElement(kServer, p);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return body;
}

QByteArray DavSyncCollectionBody(const QString& token) {
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeNamespace(kDav, QStringLiteral("d"));
    w.writeStartElement(kDav, QStringLiteral("sync-collection"));
    // An empty token asks for the whole collection, as a first sync does; sync-level 1 limits the
    // report to the collection's direct members.
    w.writeTextElement(kDav, QStringLiteral("sync-token"), token);
    w.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
    w.writeStartElement(kDav, QStringLiteral("prop"));
    w.writeEmptyElement(kDav, QStringLiteral("getetag"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return body;
}

QByteArray DavMultigetBody(const std::vector<QString>& hrefs) {
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeNamespace(kDav, QStringLiteral("d"));
    w.writeNamespace(kCard, QStringLiteral("c"));
    w.writeStartElement(kCard, QStringLiteral("addressbook-multiget"));
    // The prop block comes before the hrefs, which are written exactly as given.
    w.writeStartElement(kDav, QStringLiteral("prop"));
    w.writeEmptyElement(kDav, QStringLiteral("getetag"));
    w.writeEmptyElement(kCard, QStringLiteral("address-data"));
    w.writeEndElement();
    for (const QString& h : hrefs) w.writeTextElement(kDav, QStringLiteral("href"), h);
    w.writeEndElement();
    w.writeEndDocument();
    return body;
}

}  // namespace rt::sync
