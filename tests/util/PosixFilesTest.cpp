#include "TestKit/Test.h"
#include "VqUtil/Files/AtomicFile.h"
#include "VqUtil/Files/FileAccess.h"
#include "VqUtil/Locks/ProcessGuard.h"
#include "VqUtil/Platform/KnownFolders.h"
#include "VqUtil/Platform/SystemProxySettings.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Velquor::Util;
using AtomicFile::ReadResult;

/// What can be seen of files and settings on Posix systems only: rights, special files, full disks, killed writers.
class PosixFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }

    void refusesSpecialFiles() {
        // target: of a link; empty: a pipe
        const Velquor::TestKit::Rows row(this, [&](const QString& target) {
            const QByteArray name = QFile::encodeName(path());
            QCOMPARE(target.isEmpty() ? ::mkfifo(name.constData(), 0600)
                                      : ::symlink(QFile::encodeName(target).constData(), name.constData()),
                     0);
            const ReadResult result = AtomicFile::read(path(), 100);
            QVERIFY(result.status == ReadResult::Status::Failed && !result.error.isEmpty() && result.data.isEmpty());
        });
        row("pipe", "");
        row("dangling link", "no-such-file");
        row("link to itself", "State.xml");
        row("endless device", "/dev/zero");
    }

    // The folder of all users: whoever comes second, or finds it shared, must neither use it nor change its rights.
    void claimsOnlyAFolderOfItsOwn() {
        const Velquor::TestKit::Rows row(this, [&](int mode, bool isLink, bool isSecondUser, bool isClaimed) {
            const QString folder = m_folder->filePath("Velquor/Web Services");
            const QString real = isLink ? m_folder->filePath("target") : folder;
            QVERIFY(QDir().mkpath(QFileInfo(folder).path()) && (mode == 0 || QDir().mkpath(real)));
            QVERIFY(mode == 0 || ::chmod(QFile::encodeName(real).constData(), static_cast<mode_t>(mode)) == 0);
            QVERIFY(!isLink || QFile::link(real, folder));
            QVERIFY(!isSecondUser || ::chmod(QFile::encodeName(m_folder->path()).constData(), 0755) == 0);
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit((isSecondUser && ::setuid(second) != 0) ? 2 : claimFolder(folder) ? 0 : 1);
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QCOMPARE(WEXITSTATUS(status), isClaimed ? 0 : 1);
            QCOMPARE(rights(real), isClaimed ? 0700 : mode & 0777);
        });
        row("missing", 0, false, false, true);
        row("its own", 0700, false, false, true);
        row("its own, readable for others", 0755, false, false, true);
        row("its own, shared", 01777, false, false, false);
        row("a link to its own", 0700, true, false, false);
        if (::geteuid() != 0)
            QSKIP("only root can be a second user");
        row("another user's", 0700, false, true, false);
        row("another user's, shared", 01777, false, true, false);
    }

    void aRelativeDataFolderIsIgnored() {
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", "data");
        const QString folder = localAppDataFolder();
        qputenv("XDG_DATA_HOME", before);
        QCOMPARE(folder, QDir::homePath() + "/.local/share");
    }

    void foldersOnTheWayAreTheUsersAlone() {
        const mode_t before = ::umask(0);
        const bool isMade(ensureOwnerOnlyFolder(m_folder->filePath("a/b/c")));
        ::umask(before);
        QVERIFY(isMade);
        for (const char* const made : {"a", "a/b", "a/b/c"})
            QCOMPARE(rights(path(made)), 0700);
    }

    // Root in a user's home folder: what it left there would lock the user out.
    void leavesNothingInAFolderOfAnotherUser() {
        if (::geteuid() != 0)
            QSKIP("only root can be a second user");
        QVERIFY(::chown(QFile::encodeName(m_folder->path()).constData(), second, second) == 0);
        for (const QString& reason : {ensureOwnerOnlyFolder(path("a/b")).reason(), AtomicFile::write(path(), "new").reason(),
                                      AtomicFile::readOwn(path(), 100).error})
            QVERIFY2(reason.contains(QStringLiteral("belongs to another user")), qPrintable(reason));
        QCOMPARE(ProcessGuard("State", m_folder->path()).acquire(0), ProcessGuard::Result::Failed);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void neitherReadsNorReplacesAFileOfAnotherUser() {
        if (::geteuid() != 0)
            QSKIP("only root can make a file of a second user");
        QVERIFY(AtomicFile::write(path(), "old"));
        QVERIFY(::chown(QFile::encodeName(path()).constData(), second, second) == 0);
        QVERIFY(AtomicFile::readOwn(path(), 100).status == ReadResult::Status::Failed);
        QVERIFY(!AtomicFile::write(path(), "new"));
        QCOMPARE(AtomicFile::read(path(), 100).data, QByteArray("old"));
    }

    void isOwnerOnlyFromTheFirstByte() {
        const mode_t before = ::umask(0);
        QVERIFY(QFile(path()).open(QIODevice::WriteOnly)); // an old one, for everybody
        // While the large file is written, its temporary is looked at.
        std::atomic<bool> isOver{false};
        std::atomic<int> seen{0};
        std::atomic<int> open{0};
        std::thread watcher([&] {
            while (!isOver) {
                for (const QString& name : QDir(m_folder->path()).entryList({"State.xml?*"}, QDir::Files | QDir::Hidden)) {
                    const int found = rights(m_folder->filePath(name));
                    seen += found != -1;
                    open += found != -1 && (found & 077) != 0;
                }
            }
        });
        for (int round = 0; round < 500 && seen < 20; ++round)
            QVERIFY(AtomicFile::write(path(), QByteArray(4 * 1024 * 1024, 's')));
        isOver = true;
        watcher.join();
        ::umask(before);
        QVERIFY(seen > 0);
        QCOMPARE(open.load(), 0);
        QCOMPARE(rights(path()), 0600);
    }

    void proxyTextsHideCredentials() {
        const Velquor::TestKit::Rows row(this, [&](const QByteArray& proxy, const QString& shown) {
            qputenv("http_proxy", proxy);
            const QString text = systemProxySettings().join(QLatin1Char('\n'));
            qunsetenv("http_proxy");
            QVERIFY2(text.contains(QStringLiteral("http_proxy=") + shown), qPrintable(text));
            QVERIFY2(!text.contains("joe") && !text.contains("sec"), qPrintable(text));
        });
        row("URL", "http://joe:secret@proxy.example.com:3128/joe", "http://proxy.example.com:3128");
        row("no scheme", "joe:secret@proxy.example.com:3128", "http://proxy.example.com:3128");
        row("no scheme, no port", "joe:secret@proxy.example.com", "http://proxy.example.com");
        row("no URL", "http://joe:sec ret@[proxy", "(not a URL)");
    }

private:
    static constexpr uid_t second = 65534;

    [[nodiscard]] QString path(const char* name = "State.xml") const { return m_folder->filePath(QLatin1String(name)); }
    [[nodiscard]] QStringList files() const { return QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    [[nodiscard]] static int rights(const QString& file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_GUILESS_MAIN(PosixFilesTest)
#include "PosixFilesTest.moc"
