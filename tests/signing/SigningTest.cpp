#include "Signing/OpenSslCryptoProvider.h"
#include "Signing/SignatureBase.h"
#include "Signing/VqOAuthHost.h"
#include "Signing/VqOAuthWrapper.h"
#include "TestKit/Test.h"

using namespace Velquor::OAuth;

namespace {

/// A host whose nonce and system time are known.
class KnownHost : public VqOAuthHost {
public:
    explicit KnownHost(std::shared_ptr<ICryptoProvider> crypto = std::make_shared<OpenSslCryptoProvider>())
        : VqOAuthHost(std::move(crypto), nullptr) {}
    [[nodiscard]] QByteArray GenerateNonce() const override { return "0123456789abcdef0123456789abcdef"; }
    [[nodiscard]] qint64 GetTimestamp() const override { return timestamp; }
    qint64 timestamp = 1700000000;
};

class FixedTime : public ITimeProvider {
public:
    [[nodiscard]] std::optional<qint64> correctedTime() const override { return -86400; }
};

/// Fails in the ways in which a crypto provider can.
class BadProvider : public ICryptoProvider {
public:
    BadProvider(int result, int length)
        : m_result(result)
        , m_length(length) {}
    int hmacSha1(const QByteArray&, const QByteArray&, unsigned char*, int* outputLength) override {
        *outputLength = m_length;
        return m_result;
    }

private:
    const int m_result;
    const int m_length;
};

const Credentials keys{"consumer key", "consumer&secret", "token/1", "token%secret"};

QByteArray hmac(const IVqOAuthHost& host, const QByteArray& key, const QByteArray& data) {
    QByteArray digest(20, '\0');
    int length = digest.size();
    const int result = host.HmacSha1(key, data, reinterpret_cast<unsigned char*>(digest.data()), &length);
    return result && length == digest.size() ? digest : QByteArray();
}

QByteArray sign(const QUrl& url, const Parameters& parameters = {}, OutputForm form = OutputForm::Header,
                const Credentials& with = keys) {
    const KnownHost host;
    return VqOAuthWrapper(host).CreateOauthParameterString({"POST", url.toEncoded(), parameters}, with, form);
}

} // namespace

class SigningTest : public QObject {
    Q_OBJECT

private slots:
    // RFC 2202, section 3.
    void aDigestNeverOverrunsABuffer() {
        const KnownHost host;
        unsigned char output[20];
        int length = 19;
        QCOMPARE(host.HmacSha1("Jefe", "data", output, &length), 0);
        QCOMPARE(length, 0);
        length = 20;
        QCOMPARE(host.HmacSha1("Jefe", "data", nullptr, &length), 0);
        QCOMPARE(length, 0);
        QCOMPARE(host.HmacSha1("Jefe", "data", output, nullptr), 0);
        // A failure leaves nothing behind.
        QCOMPARE(hmac(host, "Jefe", "what do ya want for nothing?").toHex(),
                 QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"));
    }

    void digestsOfSeveralThreadsDoNotMix() {
        const KnownHost host;
        std::vector<QByteArray> expected;
        for (char key = 0; key < 4; ++key)
            expected.push_back(hmac(host, QByteArray(20, key), "data"));
        std::atomic<int> wrong{0};
        Velquor::TestKit::Threads threads(4, [&](int number) {
            for (int round = 0; round < 500; ++round)
                wrong += hmac(host, QByteArray(20, static_cast<char>(number)), "data") != expected[number];
        });
        threads.join();
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(QSet<QByteArray>(expected.begin(), expected.end()).size(), 4);
    }

    void everyCharacterIsEncodedAsTheStandardSays() {
        const KnownHost host;
        QString text = QStringLiteral("\u00e4\u20ac\U0001F511");
        for (ushort code = 0; code < 0x180; ++code)
            text += QChar(code);
        QCOMPARE(host.UrlEncode(text.toUtf8()), QUrl::toPercentEncoding(text));
        QCOMPARE(host.UrlEncode("a b+c~*%"), QByteArray("a%20b%2Bc~%2A%25"));
        QCOMPARE(host.UrlEncode(QByteArray("\0\xff", 2)), QByteArray("%00%FF"));
        QVERIFY(host.UrlEncode(QByteArray()).isEmpty());
    }

    void aUrlIsSplitIntoBaseAndQueryOrRefused() {
        // base: empty: refused
        const Velquor::TestKit::Rows add([&](const QByteArray& url, const QByteArray& base, const QByteArray& query) {
            const SplitUrl split = splitUrl(url);
            QCOMPARE(split.baseUri, base);
            QCOMPARE(split.query, query);
            QCOMPARE(split.isValid(), !split.baseUri.isEmpty());
        });
        const auto row = [&](const char* url, const char* base, const char* query = "") {
            add(url, QByteArray(url), QByteArray(base), QByteArray(query));
        };
        row("https://example.com:/a", "https://example.com/a");
        row("https://example.com#f", "https://example.com/");
        row("https://example.com?#f", "https://example.com/");
        row("https://example.com/a?b?c/d#f", "https://example.com/a", "b?c/d");
        row("https://joe:secret@example.com/a@b", "https://example.com/a@b");
        row("https://[2001:DB8::1]:443/", "https://[2001:db8::1]/");
        row("https://[::443]/", "https://[::443]/");
        row("ftp://example.com/", "");
        row("file:///etc/passwd", "");
        row("javascript://example.com/%0aalert(1)", "");
        row("https:///path", "");
        row("https://", "");
        row("https://:443/", "");
        row("https://joe@", "");
        row("example.com/path", "");
        row("//example.com/path", "");
        row("", "");
    }

    // The whole texts, with signatures computed by another implementation.
    void eachOutputFormIsSignedAndWrittenWhole() {
        const Velquor::TestKit::Rows row([&](OutputForm form, bool hasToken, const QByteArray& text) {
            const QUrl url("https://Example.com:443/api?&z=1&&name=\u00e4&#part");
            const Parameters body{{"name", "b"}, {"name", "a +"}, {"empty", ""}};
            const Credentials used = hasToken ? keys : Credentials{keys.consumerKey, keys.consumerSecret, {}, {}};
            QCOMPARE(sign(url, body, form, used), text);
        });
        const QByteArray header = "oauth_consumer_key=\"consumer%20key\",oauth_nonce=\"0123456789abcdef0123456789abcdef\","
                                  "oauth_signature_method=\"HMAC-SHA1\",oauth_timestamp=\"1700000000\",";
        const QByteArray query = "oauth_consumer_key=consumer%20key&oauth_nonce=0123456789abcdef0123456789abcdef&"
                                 "oauth_signature_method=HMAC-SHA1&oauth_timestamp=1700000000&";
        const QByteArray withToken = "T1EEoH%2B8V7fUJ4BnSsWT57JnT2M%3D";
        const QByteArray withoutToken = "RYBUxgflHycB1nAZ1eUz%2BOoOD%2Bo%3D";
        row("header", OutputForm::Header, true,
            header + "oauth_token=\"token%2F1\",oauth_version=\"1.0\",oauth_signature=\"" + withToken + '"');
        row("query", OutputForm::Query, true, query + "oauth_token=token%2F1&oauth_version=1.0&oauth_signature=" + withToken);
        row("body", OutputForm::FormBody, true,
            "name=b&name=a%20%2B&empty=&" + query + "oauth_token=token%2F1&oauth_version=1.0&oauth_signature=" + withToken);
        row("header, no token", OutputForm::Header, false,
            header + "oauth_version=\"1.0\",oauth_signature=\"" + withoutToken + '"');
    }

    void urlsAndParametersThatCannotBeSignedAreRefused() {
        const Velquor::TestKit::Rows row([](const QString& url, const QByteArray& parameter) {
            for (const OutputForm form : {OutputForm::Header, OutputForm::Query, OutputForm::FormBody})
                QVERIFY(sign(QUrl(url), {{parameter, "x"}}, form).isEmpty());
        });
        row("invalid URL", "https://exa mple.com:99999/", "a");
        row("relative URL", "/path", "a");
        row("another scheme", "ftp://example.com/", "a");
        for (const QByteArray name : {"oauth_consumer_key", "oauth_nonce", "oauth_signature", "oauth_signature_method",
                                      "oauth_timestamp", "oauth_token", "oauth_version"}) {
            row(name + " given", "https://example.com/", name);
            row(name + " in the query", "https://example.com/?" + name + "=x", "a");
        }
        row("encoded name in the query", "https://example.com/?%6fauth_nonce", "a");
    }

    void extensionParametersAreWrittenAndSigned() {
        const QUrl url("https://example.com/");
        const QByteArray header = sign(url, {{"oauth_callback", "oob"}, {"oauth_session_handle", "h/1"}, {"own", "x"}});
        QVERIFY(header.startsWith("oauth_callback=\"oob\",oauth_consumer_key="));
        QVERIFY(header.contains(",oauth_session_handle=\"h%2F1\",") && !header.contains("own"));
        QVERIFY(sign(url, {{"oauth_session_handle", "other"}, {"oauth_callback", "oob"}, {"own", "x"}}).right(40)
                != header.right(40));
        const KnownHost host;
        QVERIFY(VqOAuthWrapper(host).CreateOauthParameterString({"", url.toEncoded(), {}}, keys, OutputForm::Header).isEmpty());
        QVERIFY(sign(url, {}, OutputForm::Header, {{}, "secret", "token", "secret"}).isEmpty());
    }

    void nothingIsSignedWithoutADigest() {
        // length: -1: no provider at all
        const Velquor::TestKit::Rows row([&](int result, int length) {
            const KnownHost host(length < 0 ? nullptr : std::make_shared<BadProvider>(result, length));
            const QUrl url("https://example.com/");
            QVERIFY(VqOAuthWrapper(host)
                        .CreateOauthParameterString({"GET", url.toEncoded(), {}}, keys, OutputForm::Header)
                        .isEmpty());
        });
        row("no provider", 0, -1);
        row("failure", 0, 20);
        row("short digest", 1, 16);
        row("no digest", 1, 0);
    }

    void noncesNeverRepeatAndTheTimeIsTheCorrectedOne() {
        const VqOAuthHost system(nullptr, nullptr);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const qint64 told = system.GetTimestamp();
        QVERIFY(told >= before && told <= QDateTime::currentSecsSinceEpoch());
        QCOMPARE(VqOAuthHost(nullptr, std::make_shared<FixedTime>()).GetTimestamp(), qint64(-86400));
        QSet<QByteArray> nonces;
        for (int round = 0; round < 20000; ++round)
            nonces += system.GenerateNonce();
        QCOMPARE(nonces.size(), 20000);
        for (const QByteArray& nonce : qAsConst(nonces))
            QVERIFY(nonce.size() == 32 && QByteArray::fromHex(nonce).toHex() == nonce);
    }

    void everyMethodHasItsName() {
        QByteArray joined;
        for (int index = -2; index < 30; ++index)
            joined += httpMethodName(index) + ' ';
        QCOMPARE(joined.simplified(),
                 QByteArray("GET POST PUT DELETE HEAD OPTIONS TRACE PROPFIND MOVE COPY LOCK UNLOCK CHECKIN CHECKOUT "
                            "CANCELUPLOAD REPORT UPDATE PROPPATCH GETLIB VERSIONCONTROL"));
    }
};

QTEST_GUILESS_MAIN(SigningTest)
#include "SigningTest.moc"
