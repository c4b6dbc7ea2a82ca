// Keeps the requests to the CardDAV server: each one sent with the account's credentials and waited
// for in a local event loop, bounded by a transfer timeout so that a server that stops answering ends
// the request instead of the sync hanging.
#include "sync/dav_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <functional>

#include "sync/carddav_account.h"

namespace rt::sync {
namespace {

constexpr int kTransferTimeoutMs = 60000;  // a request that moves no byte for this long fails

int g_argc = 1;
char g_arg0[] = "quintara-sync";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

DavClient::DavClient(const DavAccount& account, QString* failure) {
    if (QCoreApplication::instance() == nullptr) ownApp_ = std::make_unique<QCoreApplication>(g_argc, g_argv);
    net_ = std::make_unique<QNetworkAccessManager>();
    base_ = QUrl(QString::fromStdString(account.url));
    authorization_ = "Basic " + QByteArray::fromStdString(account.user + ":" + account.password).toBase64();
    if (!account.sslrootcert.empty()) {
        authorities_ = QSslCertificate::fromPath(QString::fromStdString(account.sslrootcert));
        if (authorities_.isEmpty() && failure != nullptr)
            *failure = QString::fromStdString(account.sslrootcert);
    }
}

DavClient::~DavClient() {
    // The connections go before the application object that their sockets belong to.
    net_->clearConnectionCache();
    net_.reset();
}

QUrl DavClient::Resolve(const QString& href) const { return base_.resolved(QUrl(href)); }

QNetworkReply* DavClient::Start(const Request& r) {
    QNetworkRequest request(r.url);
    request.setRawHeader("Authorization", authorization_);
    request.setRawHeader("User-Agent", "Quintara");
    request.setTransferTimeout(kTransferTimeoutMs);
    // Redirects are not followed: a write must reach the URL it was meant for, or fail.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : r.headers) request.setRawHeader(name, value);
    if (!r.body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/xml; charset=utf-8"));
    if (!authorities_.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(authorities_);
        request.setSslConfiguration(ssl);
    }
    ++requests_;
    return net_->sendCustomRequest(request, r.verb, r.body);
}

DavAnswer DavClient::Finish(QNetworkReply* reply) {
    DavAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.etag = reply->rawHeader("ETag");
    answer.body = reply->readAll();
    if (answer.status == 0) answer.failure = reply->errorString();
    // Deleted here, not later: no event loop runs after this one, and a reply left over keeps its
    // connection (and a TLS session's state) to the program's end.
    delete reply;
    return answer;
}

DavAnswer DavClient::Send(const QByteArray& verb, const QUrl& url, const DavHeaders& headers, const QByteArray& body) {
    return SendMany({Request{verb, url, headers, body}}, 1)[0];
}

std::vector<DavAnswer> DavClient::SendMany(const std::vector<Request>& requests, int inFlight) {
    std::vector<DavAnswer> answers(requests.size());
    std::vector<QNetworkReply*> open(requests.size(), nullptr);
    std::size_t next = 0, done = 0;
    QEventLoop loop;
    // Starts requests while fewer than inFlight are open; each finished one is read, and the loop
    // ends when every answer is in.
    std::function<void()> fill;
    fill = [&]() {
        while (next < requests.size() && static_cast<int>(next - done) < inFlight) {
            const std::size_t at = next++;
            QNetworkReply* reply = Start(requests[at]);
            open[at] = reply;
            auto finished = [&, at, reply]() {
                if (open[at] == nullptr) return;
                open[at] = nullptr;
                answers[at] = Finish(reply);
                ++done;
                if (done == requests.size()) loop.quit();
                else fill();
            };
            if (reply->isFinished()) finished();
            else QObject::connect(reply, &QNetworkReply::finished, &loop, finished, Qt::QueuedConnection);
        }
    };
    fill();
    if (done < requests.size()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answers;
}

}  // namespace rt::sync
