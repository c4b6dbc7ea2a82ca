// The XML of WebDAV answers and the bodies of the requests the sync sends. A multistatus answer is
// read into its responses: each one's href, its status, and the properties found (with a 2xx status)
// by their local names, as text.
#pragma once
#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace rt::sync {

struct DavProperty {
    QString text;                  // the character data inside it (an href inside counts too)
    std::vector<QString> hrefs;    // the hrefs inside it (current-user-principal, addressbook-home-set)
    std::vector<QString> inside;   // the local names of the elements inside it (resourcetype's kinds)
};

struct DavResponse {
    QString href;
    int status = 0;  // the response's own status (a deleted member in a sync report: 404); 0 when it has none
    std::map<QString, DavProperty> props;  // by local name
    bool Has(const QString& name) const { return props.count(name) != 0; }
    QString Text(const QString& name) const {
        auto it = props.find(name);
        return it == props.end() ? QString() : it->second.text;
    }
};

struct DavMultistatus {
    std::vector<DavResponse> responses;
    QString syncToken;  // the new token of a sync-collection report
    bool valid = false; // the body was a multistatus
};

DavMultistatus DavParse(const QByteArray& body);

// The request bodies.
QByteArray DavPropfindBody(const std::vector<QString>& davProps, const std::vector<QString>& cardProps,
                           const std::vector<QString>& serverProps = {});
QByteArray DavSyncCollectionBody(const QString& token);
QByteArray DavMultigetBody(const std::vector<QString>& hrefs);

}  // namespace rt::sync
