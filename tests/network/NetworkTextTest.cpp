#include "Network/Diagnosis/BodyMask.h"
#include "Network/Diagnosis/ClockDiagnosis.h"
#include "Network/Diagnosis/DisplayUrl.h"
#include "Network/Diagnosis/HttpStatusText.h"
#include "Network/Diagnosis/NetworkErrorText.h"
#include "Network/Diagnosis/OAuthProblem.h"
#include "Network/Diagnosis/RequestDump.h"
#include "Network/Diagnosis/SslDiagnosis.h"
#include "Network/Diagnosis/SslErrorText.h"
#include "TestKit/FakeReply.h"

#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QSslError>
#include <QtTest>

using namespace Velquor::WebServices;
using namespace Velquor::WebServices::Internal;
using Velquor::TestKit::FakeReply;

namespace {

QNetworkRequest requestTo(const char* url) {
    return QNetworkRequest(QUrl(QString::fromLatin1(url)));
}

ClockFacts factsInBerlin(const char* serverDate, bool expectedDst, bool systemDst) {
    ClockFacts facts;
    facts.serverDate = serverDate;
    facts.nowUtc = QDateTime(QDate(2024, 7, 1), QTime(10, 30), Qt::UTC);
    facts.zone = QTimeZone("Europe/Berlin");
    facts.nowLocal = facts.nowUtc.toTimeZone(facts.zone);
    facts.expectedDst = expectedDst;
    facts.systemDst = systemDst;
    facts.expectedZone = QStringLiteral("CEST (UTC+02:00)");
    facts.systemZone = QStringLiteral("CET (UTC+01:00)");
    return facts;
}

} // namespace

/// The texts that the library makes of requests and replies, and what they must not tell.
class NetworkTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusTexts_data();
    void statusTexts();
    void sslNamesAreThoseOfTheFramework();
    void urlsInDisplayForm_data();
    void urlsInDisplayForm();
    void bodies_data();
    void bodies();
    void errorTexts_data();
    void errorTexts();
    void errorTextNamesTheProxy();
    void dumpHasTheDocumentedLines();
    void dumpCutsBodies_data();
    void dumpCutsBodies();
    void dumpTellsNoSecret();
    void clockProblems_data();
    void clockProblems();
    void clockMessages_data();
    void clockMessages();
    void clockOfThisSystem();
    void serverProblem();
    void missingSslLibraries_data();
    void missingSslLibraries();
};

void NetworkTextTest::statusTexts_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("200") << 200 << "OK";
    QTest::newRow("created is not in the table") << 201 << "Unknown";
    QTest::newRow("304") << 304 << "Not Modified";
    QTest::newRow("306") << 306 << "(Unused)";
    QTest::newRow("404") << 404 << "Not Found";
    QTest::newRow("407") << 407 << "Proxy Authentication Required";
    QTest::newRow("414") << 414 << "Request-URI Too Long";
    QTest::newRow("505") << 505 << "HTTP Version Not Supported";
    QTest::newRow("999") << 999 << "Unknown";
}

void NetworkTextTest::statusTexts() {
    QFETCH(int, code);
    QTEST(httpStatusText(code), "text");
}

void NetworkTextTest::sslNamesAreThoseOfTheFramework() {
    QCOMPARE(sslErrorName(QSslError::UnspecifiedError), QStringLiteral("UnspecifiedError"));
    QCOMPARE(sslErrorName(QSslError::NoError), QStringLiteral("NoError"));
    QCOMPARE(sslErrorName(QSslError::SelfSignedCertificate), QStringLiteral("SelfSignedCertificate"));
    QCOMPARE(sslErrorName(QSslError::CertificateRejected), QStringLiteral("CertificateRejected"));
    QCOMPARE(sslErrorName(QSslError::HostNameMismatch), QStringLiteral("HostNameMismatch"));
    QCOMPARE(sslErrorName(QSslError::CertificateBlacklisted), QStringLiteral("CertificateBlacklisted"));
    QCOMPARE(sslErrorName(25), QStringLiteral("Unknown"));
    QCOMPARE(sslErrorName(-2), QStringLiteral("Unknown"));
}

void NetworkTextTest::urlsInDisplayForm_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "https://a.test:8443/b/c"
                           << "https://a.test:8443/b/c";
    QTest::newRow("hidden and shown values") << "https://a.test/b?oauth_token=K1&lang=de"
                                             << "https://a.test/b?oauth_token=***&lang=de";
    QTest::newRow("escaped name") << "https://a.test/?oauth%5Ftoken=K1"
                                  << "https://a.test/?oauth_token=***";
    QTest::newRow("no name") << "https://a.test/?K1"
                             << "https://a.test/?***";
    QTest::newRow("base64 as a name") << "https://a.test/?K1+/x=="
                                      << "https://a.test/?***=***";
    QTest::newRow("fields joined by ;") << "https://a.test/?lang=de;oauth_token=K1"
                                        << "https://a.test/?lang=***";
    QTest::newRow("field in a field") << "https://a.test/?status=a%26t%3DK1"
                                      << "https://a.test/?status=***";
    QTest::newRow("user info, fragment") << "https://K1:K2@a.test/b#K3"
                                         << "https://a.test/b";
    QTest::newRow("path parameter") << "https://a.test/b;jsessionid=K1/c"
                                    << "https://a.test/b;jsessionid=***/c";
    QTest::newRow("other scheme") << "data:text/plain,K1"
                                  << "data:***";
    QTest::newRow("invalid") << "https://a.test:99999/K1"
                             << "<invalid url>";
}

void NetworkTextTest::urlsInDisplayForm() {
    QFETCH(QString, url);
    QTEST(displayUrl(QUrl(url)), "shown");
}

void NetworkTextTest::bodies_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, const QByteArray& body, const char* type, const char* shown) {
        QTest::newRow(name) << body << QString::fromLatin1(type) << QString::fromLatin1(shown);
    };
    row("empty", "", "text/plain", "");
    row("form, whatever its type", "oauth_token=K1&oauth_problem=x%20y", "text/html", "oauth_token=***&oauth_problem=x%20y");
    row("json", R"({"error":"invalid_grant","token":"K1","n":[1,{"status":"a\nb"}],"z":null})", "",
        R"({"error":"invalid_grant","n":["***",{"status":"a\nb"}],"token":"***","z":null})");
    row("json array in a shown member", R"({"scope":["a",{"token":"K1"}]})", "", R"({"scope":["a",{"token":"***"}]})");
    row("broken json", R"({"error":"K1")", "application/json", "<application/json, 13 bytes>");
    row("xml", "<?xml version='1.0'?><a k='K1' status='1'><status>2</status>\n<b>K2</b>K3</a>", "text/xml",
        R"(<a k="***" status="1"><status>2</status><b>***</b>***</a>)");
    row("entities", "<!DOCTYPE a [<!ENTITY e 'K1'>]><a>&e;</a>", "text/xml", "<text/xml, 41 bytes>");
    row("html", "<html><br>K1", "text/html", "<text/html, 12 bytes>");
    row("text", "your token is K1", "text/plain", "<text/plain, 16 bytes>");
    row("lone word", "SzFLMUsx", "", "<no content type, 8 bytes>");
    row("base64", "SzFLMQ==", "", "<no content type, 8 bytes>");
    row("forged line", "a=1\n2024 ERROR forged=1", "text/plain", "<text/plain, 23 bytes>");
}

void NetworkTextTest::bodies() {
    QFETCH(QByteArray, body);
    QFETCH(QString, type);
    QTEST(maskedBody(body, type), "shown");
}

void NetworkTextTest::errorTexts_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("full");
    const auto row = [](const char* name, int error, int status, const char* full) {
        QTest::newRow(name) << error << status << QString::fromLatin1(full);
    };
    row("host not found", 3, 0, "Http error: 0. Network error: 3 why (possibly no internet connection)");
    row("time-out", 4, 0, "Http error: 0. Network error: 4 why (possibly no internet connection)");
    row("proxy not found", 103, 0, "Http error: 0. Network error: 103 why (possibly no internet connection)");
    row("proxy time-out", 104, 0, "Http error: 0. Network error: 104 why (possibly no internet connection)");
    row("unknown proxy error", 199, 0, "Http error: 0. Network error: 199 why (possibly no internet connection)");
    row("refused", 1, 0, "Http error: 0. Network error: 1 why");
    row("time-out with an answer", 4, 504, "Http error: 504 Gateway Timeout. Network error: 4 why");
    row("unauthorized", 204, 401, "Http error: 401 Unauthorized. Network error: 204 why");
}

void NetworkTextTest::errorTexts() {
    QFETCH(int, error);
    QFETCH(int, status);
    FakeReply reply;
    if (status != 0)
        reply.withStatus(status);
    reply.withError(error, QStringLiteral("why"));
    QTEST(fullErrorText(&reply), "full");
    QCOMPARE(fullErrorText(nullptr), QString());
    QCOMPARE(networkErrorText(nullptr), QString());
}

void NetworkTextTest::errorTextNamesTheProxy() {
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.test"), 3128,
                                                     QStringLiteral("kim"), QStringLiteral("SECRET")));
    FakeReply reply(requestTo("https://a.test/b?t=SECRET%20SECRET"));
    // This is how the framework puts it: the whole URL, unescaped.
    reply.withError(3, QStringLiteral("Error transferring %1 - server replied").arg(reply.url().toString()));
    const QString text = networkErrorText(&reply);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QCOMPARE(text, QStringLiteral("3 Error transferring https://a.test/b?t=*** - server replied. Proxy info: Host: "
                                  "proxy.test, Port: 3128, User: kim"));
}

void NetworkTextTest::dumpHasTheDocumentedLines() {
    QNetworkRequest request = requestTo("https://a.test/b?lang=de");
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    FakeReply reply(request);
    reply.withStatus(401).withOperation(QNetworkAccessManager::PutOperation).withHeader("xoauth_problem", "nonce_used");
    const QStringList expected{QStringLiteral("Request:"),
                               QStringLiteral("PUT https://a.test/b?lang=de"),
                               QStringLiteral("HttpPipeliningAllowed: true"),
                               QStringLiteral("ContentType: text/plain"),
                               QStringLiteral("Content-Type: text/plain"),
                               QStringLiteral("Request body:"),
                               QStringLiteral("status=1"),
                               QString(),
                               QStringLiteral("Response:"),
                               QStringLiteral("401 Unauthorized"),
                               QStringLiteral("HttpStatusCode: 401"),
                               QStringLiteral("ConnectionEncrypted: false"),
                               QStringLiteral("xoauth_problem: nonce_used"),
                               QStringLiteral("Response body:"),
                               QStringLiteral("oauth_problem=a%20b%0Ac"),
                               QStringLiteral("Response body (decoded):"),
                               QStringLiteral("oauth_problem=a b\\nc")};
    QCOMPARE(requestDump(&reply, "status=1", "oauth_problem=a%20b%0Ac"), expected);
    QCOMPARE(requestDump(&reply, {}, {}, QStringLiteral("get")).value(1), QStringLiteral("get https://a.test/b?lang=de"));
    QVERIFY(!requestDump(&reply, {}, {}).contains(QStringLiteral("Response body (decoded):")));
    QCOMPARE(requestDump(nullptr, {}, {}), QStringList());
}

void NetworkTextTest::dumpCutsBodies_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("cut");
    const auto status = [](int size) { return QByteArray("status=" + QByteArray(size - 7, 'a')); };
    const QString whole = QString::fromLatin1(status(2000));
    QTest::newRow("just fits") << status(2000) << whole << false;
    QTest::newRow("one too many") << status(2001) << whole << true;
    QTest::newRow("far too many") << status(3000000) << whole << true;
    QTest::newRow("long, with little to show") << "oauth_token=" + QByteArray(3000, 'a') << "oauth_token=***" << true;
    QTest::newRow("long, not understood") << QByteArray(3000, ' ') << "<no content type, 3000 bytes>" << true;
    QTest::newRow("short, with more to show")
        << QByteArray("a=1&").repeated(499) + "a=1" << QStringLiteral("a=***&").repeated(499) + "a=***" << false;
}

void NetworkTextTest::dumpCutsBodies() {
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(bool, cut);
    const QStringList dump = requestDump(&FakeReply().withStatus(200), body, body);
    const QString request = dump.value(dump.indexOf(QStringLiteral("Request body:")) + 1);
    const QString response = dump.value(dump.indexOf(QStringLiteral("Response body:")) + 1);
    QCOMPARE(request, cut ? shown + QStringLiteral("...\n<request body is too long and truncated>") : shown);
    QCOMPARE(response, cut ? shown + QStringLiteral("...\n<response body is too long and truncated>") : shown);
}

void NetworkTextTest::dumpTellsNoSecret() {
    QNetworkRequest request = requestTo("https://SECRET:SECRET@a.test/b?oauth_token=SECRET&x_user=SECRET#SECRET");
    request.setRawHeader("Authorization", "OAuth oauth_token=\"SECRET\"");
    request.setRawHeader("Proxy-Authorization", "Basic SECRET");
    request.setRawHeader("X-New-Header", "SECRET");
    request.setHeader(QNetworkRequest::CookieHeader,
                      QVariant::fromValue(QList<QNetworkCookie>{QNetworkCookie("SECRET", "SECRET")}));
    request.setAttribute(QNetworkRequest::User, QStringLiteral("SECRET"));
    FakeReply reply(request);
    reply.withStatus(302)
        .withError(99, QStringLiteral("at https://a.test/?t=SECRET"))
        .withHeader("Set-Cookie", "SECRET=SECRET; Path=/")
        .withHeader("Location", "https://a.test/c?session=SECRET")
        .withHeader("WWW-Authenticate", "OAuth realm=\"SECRET\"")
        .withAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl(QStringLiteral("/c?session=SECRET")));
    const QList<QByteArray> bodies{"oauth_token_secret=SECRET&oauth_session_handle=SECRET&password=SECRET",
                                   "oauth_token=1;status=SECRET",
                                   R"({"access_token":"SECRET","error":{"refresh":"SECRET"},"list":["SECRET"]})",
                                   "<login password='SECRET'><handle>SECRET</handle><!-- SECRET --><![CDATA[SECRET]]></login>",
                                   "<html>SECRET</p>",
                                   "SECRET",
                                   "%53ECRET",
                                   QByteArray("\0SECRET", 7),
                                   "status=" + QByteArray(1990, 'a') + "&oauth_token=SECRET"};
    for (const QByteArray& body : bodies) {
        const QString dump = requestDump(&reply, body, body).join(QLatin1Char('\n')) + fullErrorText(&reply);
        QVERIFY2(!dump.contains(QStringLiteral("SECRET")), qPrintable(dump));
    }
}

void NetworkTextTest::clockProblems_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("problem");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("absent");
    QTest::addColumn<bool>("isClock");
    const auto row = [](const char* name, int status, const char* problem, const char* info, const char* absent, bool is) {
        QTest::newRow(name) << status << QByteArray(problem) << QByteArray(info) << QByteArray(absent) << is;
    };
    row("expired", 401, "message_expired", "", "", true);
    row("expired, other case", 401, "Message_Expired", "", "", true);
    row("expired, but accepted", 200, "message_expired", "", "", false);
    row("mismatch", 500, "System_Error", "timestamp_mismatch", "", true);
    row("mismatch, other case", 500, "system_error", "Timestamp_Mismatch", "", false);
    row("rejected", 401, "parameter_rejected", "", "oauth_timestamp", true);
    row("rejected, other case", 401, "parameter_rejected", "", "OAUTH_TIMESTAMP", false);
    row("rejected, other parameter", 401, "parameter_rejected", "timestamp_mismatch", "oauth_nonce", false);
    row("other problem", 401, "nonce_used", "timestamp_mismatch", "oauth_timestamp", false);
    row("no problem", 401, "", "timestamp_mismatch", "oauth_timestamp", false);
}

void NetworkTextTest::clockProblems() {
    QFETCH(int, status);
    QFETCH(QByteArray, problem);
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, absent);
    QFETCH(bool, isClock);
    FakeReply reply;
    reply.withStatus(status).withHeader("xoauth_problem", problem).withHeader("xoauth_additional_error_info", info);
    reply.withHeader("xoauth_parameters_absent", absent).withHeader("Date", "Mon, 01 Jul 2024 10:00:00 GMT");
    if (status != 200)
        reply.withError(204, QStringLiteral("refused"));
    const std::optional<ClockProblem> found = diagnoseClock(&reply);
    QCOMPARE(found.has_value(), isClock);
    QVERIFY(!found || (found->kind != ClockKind::None && !found->message.isEmpty()));
}

void NetworkTextTest::clockMessages_data() {
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<bool>("expectedDst");
    QTest::addColumn<bool>("systemDst");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QByteArray date = "Mon, 01 Jul 2024 12:00:05 GMT";
    QTest::newRow("DST is missing")
        << date << true << false << 4
        << "DST (Daylight Saving Time) setting in the system is incorrect. DST should be in effect, but it is not in "
           "effect in the system. Server time (UTC): 2024-07-01 12:00, System time: 2024-07-01 12:30, Expected time "
           "zone: CEST (UTC+02:00), System time zone: CET (UTC+01:00), System DST: Not in Effect";
    QTest::newRow("DST is too much")
        << date << false << true << 4
        << "DST (Daylight Saving Time) setting in the system is incorrect. DST should not be in effect, but it is in "
           "effect in the system. Server time (UTC): 2024-07-01 12:00, System time: 2024-07-01 12:30, Expected time "
           "zone: CEST (UTC+02:00), System time zone: CET (UTC+01:00), System DST: In Effect";
    QTest::newRow("time")
        << date << true << true << 3
        << "System time or time zone setting in the system is incorrect. Server time (UTC): 2024-07-01 12:00, Expected "
           "system time: 2024-07-01 14:00 (UTC: 2024-07-01 12:00), Actual system time: 2024-07-01 12:30 (UTC: "
           "2024-07-01 10:30), System time zone: CET (UTC+01:00), System DST: In Effect";
    QTest::newRow("no server time")
        << QByteArray("soon") << false << false << 3
        << "System time or time zone setting in the system is incorrect. Server time (UTC): , Expected system time:  "
           "(UTC: ), Actual system time: 2024-07-01 12:30 (UTC: 2024-07-01 10:30), System time zone: CET (UTC+01:00), "
           "System DST: Not in Effect";
}

void NetworkTextTest::clockMessages() {
    QFETCH(QByteArray, date);
    QFETCH(bool, expectedDst);
    QFETCH(bool, systemDst);
    const ClockProblem problem = describeClockProblem(factsInBerlin(date.constData(), expectedDst, systemDst));
    QTEST(int(problem.kind), "kind");
    QTEST(problem.message, "message");
}

void NetworkTextTest::clockOfThisSystem() {
    const ClockFacts facts = currentClockFacts("Mon, 01 Jul 2024 12:00:05 GMT");
    QCOMPARE(facts.nowLocal.toUTC(), facts.nowUtc);
    QVERIFY(facts.expectedZone.contains(QStringLiteral(" (UTC")));
    QVERIFY(facts.systemZone.contains(QStringLiteral(" (UTC")));
}

void NetworkTextTest::serverProblem() {
    FakeReply reply;
    reply.withHeader("xoauth_problem", "token_expired").withHeader("x-vqs-reason-phrase", "gr\xC3\xBCn");
    QCOMPARE(oauthProblemText(oauthProblem(&reply)),
             QStringLiteral(". OAuth problem: token_expired. Vqs reason phrase: gr\u00FCn"));
    QCOMPARE(oauthProblemText(oauthProblem(nullptr)), QString());
}

void NetworkTextTest::missingSslLibraries_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("missing");
    QTest::newRow("missing") << 99 << 0 << true;
    QTest::newRow("answered") << 99 << 500 << false;
    QTest::newRow("other error") << 6 << 0 << false;
}

void NetworkTextTest::missingSslLibraries() {
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(bool, missing);
    FakeReply reply;
    reply.withError(error, QStringLiteral("why"));
    if (status != 0)
        reply.withStatus(status);
    const QString message = QStringLiteral(
        "Unable to init SSL Context. Failed to load libssl-Vq-1_1-x64.dll or libcrypto-Vq-1_1-x64.dll. Make sure these "
        "files are installed in the application folder. ");
    QCOMPARE(sslDiagnosis(&reply), missing ? message : QString());
}

QTEST_GUILESS_MAIN(NetworkTextTest)
#include "NetworkTextTest.moc"
