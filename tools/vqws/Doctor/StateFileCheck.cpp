#include "Doctor/Checks.h"
#include "Platform/FilePrivacy.h"
#include "Platform/SharedBlockFile.h"
#include "Platform/ShellCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace Vqws {

namespace {

constexpr qint64 largestFile = 2 * 1024LL * 1024;
// A younger temporary file may belong to a program that is writing at this moment.
constexpr int staleSeconds = 60;

const auto name = QStringLiteral("login state file");
const auto setAside = QStringLiteral(", which sets it aside");
const auto leftName = QStringLiteral("left-over files");

struct Content {
    bool hasLogin = false;
    QDateTime expires;
    QString error;

    [[nodiscard]] bool isExpired() const { return expires.isValid() && expires < QDateTime::currentDateTimeUtc(); }
};

Content readContent(QFile& file) {
    Content content;
    QXmlStreamReader reader(&file);
    if (reader.readNextStartElement() && reader.name() != QLatin1String("WebServices"))
        reader.raiseError(QStringLiteral("the document is \"%1\" and not \"WebServices\"").arg(reader.name().toString()));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("LoginSession"))
            continue;
        content.hasLogin = true;
        content.expires =
            QDateTime::fromString(reader.attributes().value(QStringLiteral("SessionExpiryDate")).toString(), Qt::ISODate);
    }
    content.error = reader.hasError() ? reader.errorString() : QString();
    return content;
}

// The key is encrypted with a word that only the library knows, so this sees whether it is whole, and not whether it fits.
bool isKey(const QString& path) {
    QFile file(path);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.read(largestFile).trimmed() : QByteArray();
    static const QByteArray begin("-----BEGIN ENCRYPTED PRIVATE KEY-----");
    static const QByteArray end("-----END ENCRYPTED PRIVATE KEY-----");
    if (!text.startsWith(begin) || !text.endsWith(end))
        return false;
    const QByteArray body = text.mid(begin.size(), text.size() - begin.size() - end.size()).replace('\n', "").replace('\r', "");
    return bool(QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors));
}

// Of a login that is there.
Finding checkKey(const SetUp& setUp) {
    const QString key = userKeyFile(setUp.dataFolder);
    const QString text = QStringLiteral("the login cannot be decrypted, since its key %1 ").arg(key);
    if (key.isEmpty())
        return ok(name, setUp.loginStateFile);
    if (!QFileInfo(key).isFile())
        return fault(name, text + QStringLiteral("is missing"), signInAgain(setUp));
    if (!QFileInfo(key).isReadable())
        return fault(name, text + QStringLiteral("cannot be read"), run(ShellCommands::makeReadable(key)));
    if (!isKey(key))
        return fault(name, text + QStringLiteral("is damaged"), signInAgain(setUp, setAside));
    return ok(name, setUp.loginStateFile);
}

Finding checkContent(const SetUp& setUp) {
    QFile file(setUp.loginStateFile);
    if (!file.open(QIODevice::ReadOnly))
        return fault(name, QStringLiteral("%1 cannot be read: %2").arg(setUp.loginStateFile, file.errorString()),
                     run(ShellCommands::makeReadable(setUp.loginStateFile)));
    if (isWriteProtected(setUp.loginStateFile))
        return fault(name, QStringLiteral("%1 is write-protected").arg(setUp.loginStateFile),
                     run(ShellCommands::makeWritable(setUp.loginStateFile)));
    if (file.size() > largestFile)
        return fault(name, QStringLiteral("%1 is larger than the library reads").arg(setUp.loginStateFile),
                     signInAgain(setUp, setAside));
    if (file.size() == 0)
        return fault(name, QStringLiteral("%1 is empty").arg(setUp.loginStateFile), signInAgain(setUp));
    const Content content = readContent(file);
    if (!content.error.isEmpty())
        return fault(name, QStringLiteral("%1 is damaged: %2").arg(setUp.loginStateFile, content.error),
                     signInAgain(setUp, setAside));
    if (!content.hasLogin)
        return ok(name, setUp.loginStateFile + QStringLiteral(" (nobody is signed in)"));
    const Finding key = checkKey(setUp);
    return key.state == Finding::State::Ok && content.isExpired()
               ? warning(name, QStringLiteral("the login has expired"), signInAgain(setUp))
               : key;
}

Findings checkPrivacy(const SetUp& setUp) {
    Findings findings;
    for (const QString& path : {setUp.loginStateFile, userKeyFile(setUp.dataFolder)}) {
        const QString others = path.isEmpty() ? QString() : othersWithAccess(path);
        if (!others.isEmpty())
            findings +=
                fault(name, QStringLiteral("%1 has access to %2").arg(others, path), run(ShellCommands::makePrivate(path)));
    }
    return findings;
}

QStringList staleFiles(const QFileInfo& state) {
    QStringList stale;
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-staleSeconds);
    const auto found = state.dir().entryInfoList({state.fileName() + QStringLiteral(".writing-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : found) {
        if (file.lastModified() < limit)
            stale += file.fileName();
    }
    return stale;
}

QStringList pathsIn(const QDir& folder, const QStringList& names) {
    QStringList paths;
    for (const QString& file : names)
        paths += folder.filePath(file);
    return paths;
}

Findings checkLeftOvers(const SetUp& setUp) {
    const QFileInfo state(setUp.loginStateFile);
    const QStringList stale = staleFiles(state);
    const QStringList damaged = state.dir().entryList(
        {state.fileName() + QStringLiteral(".damaged-*"), QStringLiteral("UserKey.pem.damaged-*")}, QDir::Files);
    Findings findings;
    if (!stale.isEmpty())
        findings += warning(leftName, QStringLiteral("a program ended while it wrote: %1").arg(stale.join(QStringLiteral(", "))),
                            run(ShellCommands::remove(pathsIn(state.dir(), stale))));
    if (!damaged.isEmpty())
        findings += warning(
            leftName, QStringLiteral("damaged files were set aside: %1").arg(damaged.join(QStringLiteral(", "))),
            run(QStringLiteral("look for failing disks and for programs that change the files; when nobody needs them any more"),
                ShellCommands::remove(pathsIn(state.dir(), damaged))));
    if (findings.isEmpty())
        findings += ok(leftName, QStringLiteral("none"));
    return findings;
}

} // namespace

Findings checkStateFile(const SetUp& setUp) {
    const QFileInfo info(setUp.loginStateFile);
    if (!info.exists() && !info.isSymLink())
        return Findings{ok(name, QStringLiteral("%1 does not exist: nobody has signed in").arg(setUp.loginStateFile))}
               + checkLeftOvers(setUp);
    if (!info.isFile())
        return {
            fault(name, QStringLiteral("%1 is no regular file").arg(setUp.loginStateFile),
                  run(QStringLiteral("move it away; sign in again afterwards"), ShellCommands::moveAway(setUp.loginStateFile)))};
    return Findings{checkContent(setUp)} + checkPrivacy(setUp) + checkLeftOvers(setUp);
}

bool hasLogin(const SetUp& setUp) {
    QFile file(setUp.loginStateFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile)
        return false;
    const Content content = readContent(file);
    return content.error.isEmpty() && content.hasLogin && !content.isExpired();
}

Findings discardedLogin(const SetUp& setUp) {
    return {fault(name,
                  QStringLiteral("the login in %1 cannot be used by this user on this machine, as after a copy from another one; "
                                 "the library has discarded it")
                      .arg(setUp.loginStateFile),
                  signInAgain(setUp))};
}

} // namespace Vqws
