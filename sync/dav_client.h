// The HTTP side of CardDAV: one request at a time over a keep-alive connection, the account's
// password sent with every request (Basic), a private certificate authority trusted when given.
// Requests wait for their answer in a local event loop, so a caller reads like a plain function call.
#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <memory>
#include <utility>
#include <vector>

class QCoreApplication;

namespace rt::sync {

struct DavAccount;

// One answer: the HTTP status (0 when none came: the server could not be reached), the ETag header,
// the body, and the network's reason in words when there is no answer.
struct DavAnswer {
    int status = 0;
    QByteArray etag;
    QByteArray body;
    QString failure;
    bool Ok() const { return status >= 200 && status < 300; }
};

using DavHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

class DavClient {
public:
    // base: the URL every href is resolved against. The CA file, when given, is the only authority
    // trusted for https; *failure says why it could not be read (the client still works for http).
    DavClient(const DavAccount& account, QString* failure);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    DavAnswer Send(const QByteArray& verb, const QUrl& url, const DavHeaders& headers = {},
                   const QByteArray& body = {});
    // One request of a batch.
    struct Request {
        QByteArray verb;
        QUrl url;
        DavHeaders headers;
        QByteArray body;
    };
    // Sends the requests with at most inFlight of them open at a time (over as many keep-alive
    // connections) and gives their answers in the same order.
    std::vector<DavAnswer> SendMany(const std::vector<Request>& requests, int inFlight);
    // An href of the server (a path, or a whole URL) as a URL of it.
    QUrl Resolve(const QString& href) const;
    // How many requests were sent since the client was made.
    int Requests() const { return requests_; }

private:
    class QNetworkReply* Start(const Request& r);
    static DavAnswer Finish(class QNetworkReply* reply);

    std::unique_ptr<QCoreApplication> ownApp_;  // made when the program has none (qrt)
    std::unique_ptr<QNetworkAccessManager> net_;
    QUrl base_;
    QByteArray authorization_;
    QList<QSslCertificate> authorities_;
    int requests_ = 0;
};

}  // namespace rt::sync
