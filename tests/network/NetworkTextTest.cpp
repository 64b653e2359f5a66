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
#include "TestKit/Test.h"

#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QSslError>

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
    void unknownNumbersHaveNoNames() {
        QCOMPARE(httpStatusText(201), QStringLiteral("Unknown"));
        QCOMPARE(httpStatusText(999), QStringLiteral("Unknown"));
        QCOMPARE(sslErrorName(QSslError::CertificateBlacklisted), QStringLiteral("CertificateBlacklisted"));
        QCOMPARE(sslErrorName(25), QStringLiteral("Unknown"));
        QCOMPARE(sslErrorName(-2), QStringLiteral("Unknown"));
    }

    void urlsAreShownWithoutSecrets() {
        const Velquor::TestKit::Rows row(
            [&](const QString& url, const QString& shown) { QCOMPARE(displayUrl(QUrl(url)), shown); });
        row("plain", "https://a.test:8443/b/c", "https://a.test:8443/b/c");
        row("hidden and shown values", "https://a.test/b?oauth_token=K1&lang=de", "https://a.test/b?oauth_token=***&lang=de");
        row("escaped name", "https://a.test/?oauth%5Ftoken=K1", "https://a.test/?oauth_token=***");
        row("no name", "https://a.test/?K1", "https://a.test/?***");
        row("base64 as a name", "https://a.test/?K1+/x==", "https://a.test/?***=***");
        row("fields joined by ;", "https://a.test/?lang=de;oauth_token=K1", "https://a.test/?lang=***");
        row("field in a field", "https://a.test/?status=a%26t%3DK1", "https://a.test/?status=***");
        row("user info, fragment", "https://K1:K2@a.test/b#K3", "https://a.test/b");
        row("path parameter", "https://a.test/b;jsessionid=K1/c", "https://a.test/b;jsessionid=***/c");
        row("other scheme", "data:text/plain,K1", "data:***");
        row("invalid", "https://a.test:99999/K1", "<invalid url>");
    }

    void bodiesAreShownWithoutSecrets() {
        const Velquor::TestKit::Rows row(
            [&](const QByteArray& body, const QString& type, const QString& shown) { QCOMPARE(maskedBody(body, type), shown); });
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

    void errorTextsSayWhetherTheInternetIsMissing() {
        const Velquor::TestKit::Rows row([&](int error, int status, const QString& full) {
            FakeReply reply;
            if (status != 0)
                reply.withStatus(status);
            reply.withError(error, "why");
            QCOMPARE(fullErrorText(&reply), full);
            QCOMPARE(fullErrorText(nullptr), QString());
            QCOMPARE(networkErrorText(nullptr), QString());
        });
        row("host not found", 3, 0, "Http error: 0. Network error: 3 why (possibly no internet connection)");
        row("time-out", 4, 0, "Http error: 0. Network error: 4 why (possibly no internet connection)");
        row("proxy not found", 103, 0, "Http error: 0. Network error: 103 why (possibly no internet connection)");
        row("proxy time-out", 104, 0, "Http error: 0. Network error: 104 why (possibly no internet connection)");
        row("unknown proxy error", 199, 0, "Http error: 0. Network error: 199 why (possibly no internet connection)");
        row("refused", 1, 0, "Http error: 0. Network error: 1 why");
        row("time-out with an answer", 4, 504, "Http error: 504 Gateway Timeout. Network error: 4 why");
        row("unauthorized", 204, 401, "Http error: 401 Unauthorized. Network error: 204 why");
    }

    void errorTextNamesTheProxy() {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "proxy.test", 3128, "kim", "SECRET"));
        FakeReply reply(requestTo("https://a.test/b?t=SECRET%20SECRET"));
        // This is how the framework puts it: the whole URL, unescaped.
        reply.withError(3, QStringLiteral("Error transferring %1 - server replied").arg(reply.url().toString()));
        const QString text = networkErrorText(&reply);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QCOMPARE(text, QStringLiteral("3 Error transferring https://a.test/b?t=*** - server replied. Proxy info: Host: "
                                      "proxy.test, Port: 3128, User: kim"));
    }

    void dumpHasTheDocumentedLines() {
        QNetworkRequest request = requestTo("https://a.test/b?lang=de");
        request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        FakeReply reply(request);
        reply.withStatus(401).withOperation(QNetworkAccessManager::PutOperation).withHeader("xoauth_problem", "nonce_used");
        const QStringList expected{"Request:",
                                   "PUT https://a.test/b?lang=de",
                                   "HttpPipeliningAllowed: true",
                                   "ContentType: text/plain",
                                   "Content-Type: text/plain",
                                   "Request body:",
                                   "status=1",
                                   QString(),
                                   "Response:",
                                   "401 Unauthorized",
                                   "HttpStatusCode: 401",
                                   "ConnectionEncrypted: false",
                                   "xoauth_problem: nonce_used",
                                   "Response body:",
                                   "oauth_problem=a%20b%0Ac",
                                   "Response body (decoded):",
                                   "oauth_problem=a b\\nc"};
        QCOMPARE(requestDump(&reply, "status=1", "oauth_problem=a%20b%0Ac"), expected);
        QCOMPARE(requestDump(&reply, {}, {}, "get").value(1), QStringLiteral("get https://a.test/b?lang=de"));
        QVERIFY(!requestDump(&reply, {}, {}).contains("Response body (decoded):"));
        QCOMPARE(requestDump(nullptr, {}, {}), QStringList());
    }

    void dumpCutsBodies() {
        const Velquor::TestKit::Rows row([&](const QByteArray& body, const QString& shown, bool cut) {
            const QStringList dump = requestDump(&FakeReply().withStatus(200), body, body);
            const QString request = dump.value(dump.indexOf("Request body:") + 1);
            const QString response = dump.value(dump.indexOf("Response body:") + 1);
            QCOMPARE(request, cut ? shown + QStringLiteral("...\n<request body is too long and truncated>") : shown);
            QCOMPARE(response, cut ? shown + QStringLiteral("...\n<response body is too long and truncated>") : shown);
        });
        const auto status = [](int size) { return QByteArray("status=" + QByteArray(size - 7, 'a')); };
        const QString whole = QString::fromLatin1(status(2000));
        row("just fits", status(2000), whole, false);
        row("one too many", status(2001), whole, true);
        row("far too many", status(3000000), whole, true);
        row("long, with little to show", "oauth_token=" + QByteArray(3000, 'a'), "oauth_token=***", true);
        row("long, not understood", QByteArray(3000, ' '), "<no content type, 3000 bytes>", true);
        row("short, with more to show", QByteArray("a=1&").repeated(499) + "a=1",
            QStringLiteral("a=***&").repeated(499) + "a=***", false);
    }

    void theDumpShowsNoSecret() {
        QNetworkRequest request = requestTo("https://SECRET:SECRET@a.test/b?oauth_token=SECRET&x_user=SECRET#SECRET");
        request.setRawHeader("Authorization", "OAuth oauth_token=\"SECRET\"");
        request.setRawHeader("Proxy-Authorization", "Basic SECRET");
        request.setRawHeader("X-New-Header", "SECRET");
        request.setHeader(QNetworkRequest::CookieHeader,
                          QVariant::fromValue(QList<QNetworkCookie>{QNetworkCookie("SECRET", "SECRET")}));
        request.setAttribute(QNetworkRequest::User, "SECRET");
        FakeReply reply(request);
        reply.withStatus(302)
            .withError(99, "at https://a.test/?t=SECRET")
            .withHeader("Set-Cookie", "SECRET=SECRET; Path=/")
            .withHeader("Location", "https://a.test/c?session=SECRET")
            .withHeader("WWW-Authenticate", "OAuth realm=\"SECRET\"")
            .withAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl("/c?session=SECRET"));
        const QList<QByteArray> bodies{
            "oauth_token_secret=SECRET&oauth_session_handle=SECRET&password=SECRET",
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
            QVERIFY2(!dump.contains("SECRET"), qPrintable(dump));
        }
    }

    void clockProblemsAreToldFromOtherRefusals() {
        const Velquor::TestKit::Rows row(
            [&](int status, const QByteArray& problem, const QByteArray& info, const QByteArray& absent, bool isClock) {
                FakeReply reply;
                reply.withStatus(status).withHeader("xoauth_problem", problem).withHeader("xoauth_additional_error_info", info);
                reply.withHeader("xoauth_parameters_absent", absent).withHeader("Date", "Mon, 01 Jul 2024 10:00:00 GMT");
                if (status != 200)
                    reply.withError(204, "refused");
                const std::optional<ClockProblem> found = diagnoseClock(&reply);
                QCOMPARE(found.has_value(), isClock);
                QVERIFY(!found || (found->kind != ClockKind::None && !found->message.isEmpty()));
            });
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

    void clockMessagesNameTheCause() {
        const Velquor::TestKit::Rows row(
            [&](const QByteArray& date, bool expectedDst, bool systemDst, int kind, const QString& message) {
                const ClockProblem problem = describeClockProblem(factsInBerlin(date.constData(), expectedDst, systemDst));
                QCOMPARE(int(problem.kind), kind);
                QCOMPARE(problem.message, message);
            });
        const QByteArray date = "Mon, 01 Jul 2024 12:00:05 GMT";
        row("DST is missing", date, true, false, 4,
            "DST (Daylight Saving Time) setting in the system is incorrect. DST should be in effect, but it is not in "
            "effect in the system. Server time (UTC): 2024-07-01 12:00, System time: 2024-07-01 12:30, Expected time "
            "zone: CEST (UTC+02:00), System time zone: CET (UTC+01:00), System DST: Not in Effect");
        row("DST is too much", date, false, true, 4,
            "DST (Daylight Saving Time) setting in the system is incorrect. DST should not be in effect, but it is in "
            "effect in the system. Server time (UTC): 2024-07-01 12:00, System time: 2024-07-01 12:30, Expected time "
            "zone: CEST (UTC+02:00), System time zone: CET (UTC+01:00), System DST: In Effect");
        row("time", date, true, true, 3,
            "System time or time zone setting in the system is incorrect. Server time (UTC): 2024-07-01 12:00, Expected "
            "system time: 2024-07-01 14:00 (UTC: 2024-07-01 12:00), Actual system time: 2024-07-01 12:30 (UTC: "
            "2024-07-01 10:30), System time zone: CET (UTC+01:00), System DST: In Effect");
        row("no server time", "soon", false, false, 3,
            "System time or time zone setting in the system is incorrect. Server time (UTC): , Expected system time:  "
            "(UTC: ), Actual system time: 2024-07-01 12:30 (UTC: 2024-07-01 10:30), System time zone: CET (UTC+01:00), "
            "System DST: Not in Effect");
    }

    void clockOfThisSystem() {
        const ClockFacts facts = currentClockFacts("Mon, 01 Jul 2024 12:00:05 GMT");
        QCOMPARE(facts.nowLocal.toUTC(), facts.nowUtc);
        QVERIFY(facts.expectedZone.contains(" (UTC"));
        QVERIFY(facts.systemZone.contains(" (UTC"));
    }

    void theProblemOfTheServerIsShown() {
        FakeReply reply;
        reply.withHeader("xoauth_problem", "token_expired").withHeader("x-vqs-reason-phrase", "gr\xC3\xBCn");
        QCOMPARE(oauthProblemText(oauthProblem(&reply)),
                 QStringLiteral(". OAuth problem: token_expired. Vqs reason phrase: gr\u00FCn"));
        QCOMPARE(oauthProblemText(oauthProblem(nullptr)), QString());
    }

    void missingSslLibrariesAreNamed() {
        const Velquor::TestKit::Rows row([&](int error, int status, bool missing) {
            FakeReply reply;
            reply.withError(error, "why");
            if (status != 0)
                reply.withStatus(status);
            const QString message = QStringLiteral(
                "Unable to init SSL Context. Failed to load libssl-Vq-1_1-x64.dll or libcrypto-Vq-1_1-x64.dll. Make sure these "
                "files are installed in the application folder. ");
            QCOMPARE(sslDiagnosis(&reply), missing ? message : QString());
        });
        row("missing", 99, 0, true);
        row("answered", 99, 500, false);
        row("other error", 6, 0, false);
    }

    // Each library by its own file, and not by the module that calls it.
    void theVersionLineNamesTheLoadedLibraries() {
        static const QRegularExpression line(", libssl: \\S*/libssl[^/]* \\(.*\\), libcrypto: \\S*/libcrypto[^/]* \\(.*\\)$");
        QVERIFY2(line.match(loadedSslVersionLine()).hasMatch(), qPrintable(loadedSslVersionLine()));
    }
};

QTEST_GUILESS_MAIN(NetworkTextTest)
#include "NetworkTextTest.moc"
