#include "TestKit/RecordingLogger.h"
#include "TestKit/Test.h"
#include "Time/ServerTime.h"
#include "Time/TimeCorrection.h"
#include "Time/TimeServerUrls.h"
#include "Time/UpdateSchedule.h"

using namespace Velquor;
using namespace Velquor::OAuth;

namespace {

constexpr qint64 known = 1700000000; // Tue, 14 Nov 2023 22:13:20 GMT
constexpr qint64 hour = 3600000;
constexpr qint64 none = -1;

const QByteArray knownDate = "Tue, 14 Nov 2023 22:13:20 GMT";

} // namespace

/// What the time service decides, under clocks that are handed in.
class TimeDecisionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsOnlyWellFormedServerTimes() {
        const TestKit::Rows row([&](const QByteArray& body, const QByteArray& header, qint64 time, const QString& lastLine) {
            TestKit::RecordingLogger logger;
            QCOMPARE(readServerTime(body, header, logger).value_or(none), time);
            QCOMPARE(logger.texts().last(), lastLine);
            const bool saysFallBack = logger.texts().contains("Failed to parse response body. Will try to use date header.");
            QCOMPARE(saysFallBack, lastLine.contains(QLatin1String("date header")) && !body.isEmpty());
        });
        const QString unixLine = QStringLiteral("Successfully parsed unix time in body: 2023-11-14T22:13:20Z");
        const QString isoLine = QStringLiteral("Successfully parsed ISO date in body: 2023-11-14T22:13:20Z");
        const QString headerLine = QStringLiteral("Successfully parsed date header: 2023-11-14T22:13:20Z");
        const QString noHeader = QStringLiteral("Failed to parse date header. Date header not returned by server.");
        const QByteArray otherDate = "Wed, 15 Nov 2023 22:13:20 GMT";
        const auto body = [&](const char* name, const QByteArray& text, qint64 time, const QString& line) {
            row(name, text, (time == none ? QByteArray() : otherDate), time, line);
        };
        body("unix time wins over the header", "1700000000", known, unixLine);
        body("blanks around it", " 1700000000\r\n", known, unixLine);
        body("after 2038", "2208988800", 2208988800, "Successfully parsed unix time in body: 2040-01-01T00:00:00Z");
        body("ISO date", "2023-11-14T22:13:20Z", known, isoLine);
        body("ISO date with fraction and zone", "2023-11-15T00:13:20.250+02:00", known, isoLine);
        body("negative", "-1700000000", none, noHeader);
        body("milliseconds", "1700000000000", none, noHeader);
        body("1970", "0", none, noHeader);
        body("beyond 64 bits", "99999999999999999999", none, noHeader);
        body("fraction", "1700000000.5", none, noHeader);
        body("localised digits", "\xD9\xA1\xD9\xA7\xD9\xA0\xD9\xA0", none, noHeader);
        body("hidden tail", QByteArray("1700000000\0x", 12), none, noHeader);
        body("ISO hidden tail", QByteArray("2023-11-14T22:13:20Z\0x", 22), none, noHeader);
        body("ISO without zone", "2023-11-14T22:13:20", none, noHeader);
        body("ISO 1970", "1970-01-01T00:00:01Z", none, noHeader);
        body("ISO 9999", "9999-12-31T23:59:59Z", none, noHeader);
        body("ISO leap second", "2016-12-31T23:59:60Z", none, noHeader);
        body("ISO no such day", "2023-02-30T22:13:20Z", none, noHeader);
        body("HTML", "<!DOCTYPE html><title>1700000000</title>", none, noHeader);
        body("huge", QByteArray(maximalTimeBody, '1'), none, noHeader);
        body("nothing at all", "", none, "Server did not return date body or date header");
        const auto header = [&](const char* name, const QByteArray& text, bool isTime) {
            const QString refusal = QStringLiteral("Failed to parse date header: %1").arg(QString::fromLatin1(text));
            row(name, "<html>", text, (isTime ? known : none), (isTime ? headerLine : refusal));
        };
        header("date header", knownDate, true);
        header("wrong weekday", "Mon, 14 Nov 2023 22:13:20 GMT", false);
        header("other zone", "Tue, 14 Nov 2023 22:13:20 CET", false);
        header("one digit", "Tue, 4 Nov 2023 22:13:20 GMT", false);
        header("localised month", "Di, 14 Nov 2023 22:13:20 GMT", false);
        header("two headers in one", knownDate + ", " + knownDate, false);
        header("header 1970", "Thu, 01 Jan 1970 00:00:01 GMT", false);
    }

    void correctsTheTimeHoweverTheClockWasChanged() {
        // trueElapsed: how much later it really is
        const TestKit::Rows row([&](qint64 measuredOffset, qint64 elapsedTicks, qint64 elapsedTime, bool ticksCountSleep,
                                    qint64 trueElapsed, bool applies) {
            const ClockReading then{known * 1000, 5000};
            const ClockReading now{then.time + elapsedTime, then.ticks + elapsedTicks};
            const CorrectedTime corrected = correctTime({then.time + measuredOffset, then}, now, ticksCountSleep, {});
            QCOMPARE(corrected.time, then.time + measuredOffset + trueElapsed);
            QCOMPARE(corrected.offset, corrected.time - now.time);
            QCOMPARE(corrected.applies, applies);
        });
        const qint64 day = 24 * hour;
        row("at once", 2 * hour, 0, 0, true, 0, true);
        row("an hour later", 2 * hour, hour, hour, true, hour, true);
        row("clock put right", 2 * hour, hour, 3 * hour, true, hour, true);
        row("clock put right, ticks sleep", 2 * hour, hour, 3 * hour, false, hour, true);
        row("fast clock put right, ticks sleep", -2 * hour, hour, -hour, false, hour, true);
        row("set forward wrongly", 0, hour, 4 * hour, true, hour, true);
        row("set back wrongly, ticks sleep", 0, hour, -2 * hour, false, hour, true);
        row("slept with a right clock", 0, hour, 9 * hour, false, 9 * hour, true);
        row("slept with a slow clock", 2 * hour, hour, 9 * hour, false, 9 * hour, true);
        row("at the limit", day, 0, 0, true, 0, true);
        row("beyond the limit", day + 1000, 0, 0, true, 0, false);
        row("far behind", -day - 1000, 0, 0, true, 0, false);
        row("beyond, then put right", 3 * day, hour, hour + 3 * day, true, hour, true);
    }

    void queriesAgainAfterAClockChangeOrAPeriod() {
        const TestKit::Rows row([](qint64 elapsedTicks, qint64 elapsedTime, UpdateReason reason, bool ignores) {
            const ClockReading then{known * 1000, 5000};
            const ClockReading now{then.time + elapsedTime, then.ticks + elapsedTicks};
            UpdateSchedule schedule{TimeServiceOptions()};
            schedule.demandUpdate();
            QVERIFY(schedule.decide(now).reason == UpdateReason::First);
            schedule.succeeded(then);
            UpdateDecision decision = schedule.decide(now);
            QCOMPARE(decision.reason, reason);
            QCOMPARE(decision.ignoresChange, ignores);
            QCOMPARE(decision.change.has_value(), ignores || reason == UpdateReason::ClockChanged);
            schedule.forgetChange(now);
            decision = schedule.decide(now);
            QVERIFY(!decision.change);
            QVERIFY((decision.reason == UpdateReason::PeriodPassed) == (elapsedTicks >= 24 * hour));
        });
        row("nothing new", 10000, 10000, UpdateReason::None, false);
        row("small difference", 10000, 15000, UpdateReason::None, false);
        row("set forward", 10000, 15001, UpdateReason::ClockChanged, false);
        row("set back", 10000, 4999, UpdateReason::ClockChanged, false);
        row("forward to the limit", 10000, 10000 + 24 * hour, UpdateReason::ClockChanged, false);
        row("forward beyond the limit", 10000, 10001 + 24 * hour, UpdateReason::None, true);
        row("back beyond the limit", 10000, 9999 - 24 * hour, UpdateReason::None, true);
        row("before the period", 24 * hour - 1, 24 * hour - 1, UpdateReason::None, false);
        row("period", 24 * hour, 24 * hour, UpdateReason::PeriodPassed, false);
        row("period and ignored change", 24 * hour, 60 * hour, UpdateReason::PeriodPassed, true);
    }

    void demandEndsTheWait() {
        UpdateSchedule schedule{TimeServiceOptions()};
        const ClockReading start{known * 1000, 5000};
        schedule.succeeded(start);
        schedule.demandUpdate();
        QVERIFY(schedule.decide(start).reason == UpdateReason::Forced);
        for (int failure = 1; failure <= 3; ++failure)
            schedule.failed(start, 1);
        const ClockReading later{start.time + 899999, start.ticks + 899999};
        QVERIFY(schedule.decide(later).reason == UpdateReason::None);
        schedule.demandUpdate();
        QVERIFY(schedule.decide(later).reason == UpdateReason::Forced);
        QCOMPARE(schedule.failed(later, 1), qint64(5000));
        schedule.succeeded(later);
        QVERIFY(schedule.decide(later).reason == UpdateReason::None);
        // Earlier failures do not count any more.
        for (int failure = 1; failure <= 2; ++failure)
            QCOMPARE(schedule.failed(later, 1), qint64(5000));
    }

    void followsRedirectsToHttpUrlsOnly() {
        const TestKit::Rows row([](const QByteArray& location, const QString& target) {
            const QUrl found = redirectTarget(QUrl("https://a.example/old"), location);
            QCOMPARE(found.isValid() ? found.toString() : QString(), target);
        });
        row("absolute", "https://b.example/t?x=1", "https://b.example/t?x=1");
        row("relative", "/new", "https://a.example/new");
        for (const char* bad : {"", " ", "file:///etc/passwd", "javascript:alert(1)", "ftp://a.example/", "https://",
                                "http://[::1", "https://user:secret@b.example/"})
            row(bad, bad, {});
    }
};

QTEST_GUILESS_MAIN(TimeDecisionsTest)
#include "TimeDecisionsTest.moc"
