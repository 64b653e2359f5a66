#include "Doctor/Checks.h"
#include "Platform/FilePrivacy.h"
#include "Platform/SharedBlockFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace Vqws {

namespace {

constexpr qint64 largestFile = 1024LL * 1024;
// A younger temporary file may belong to a program that is writing at this moment.
constexpr int staleSeconds = 60;

const auto name = QStringLiteral("login state file");
const auto leftName = QStringLiteral("left-over files");
const auto signInAgain = QStringLiteral("sign in again: \"vqws login\", or in any product");

struct Content {
    bool hasLogin = false;
    QDateTime expires;
    QString error;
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

Finding checkContent(const SetUp& setUp) {
    QFile file(setUp.loginStateFile);
    if (!file.open(QIODevice::ReadOnly))
        return fault(name, QStringLiteral("%1 cannot be read: %2").arg(setUp.loginStateFile, file.errorString()),
                     QStringLiteral("give the user the right to read it, or delete it and ") + signInAgain);
    if (file.size() > largestFile)
        return fault(name, QStringLiteral("%1 is larger than the library reads").arg(setUp.loginStateFile),
                     QStringLiteral("delete it and ") + signInAgain);
    const Content content = readContent(file);
    if (!content.error.isEmpty())
        return fault(name, QStringLiteral("%1 is damaged: %2").arg(setUp.loginStateFile, content.error),
                     signInAgain + QStringLiteral("; the damaged file is set aside then"));
    const QString key = userKeyFile(setUp.dataFolder);
    if (content.hasLogin && !key.isEmpty() && !QFileInfo(key).isFile())
        return fault(name, QStringLiteral("the login cannot be decrypted, since its key %1 is missing").arg(key), signInAgain);
    if (content.hasLogin && !key.isEmpty() && !isKey(key))
        return fault(name, QStringLiteral("the login cannot be decrypted, since its key %1 is damaged").arg(key),
                     signInAgain + QStringLiteral("; the damaged key is set aside then"));
    if (content.hasLogin && content.expires.isValid() && content.expires < QDateTime::currentDateTimeUtc())
        return warning(name, QStringLiteral("the login has expired"), signInAgain);
    return ok(name, setUp.loginStateFile + (content.hasLogin ? QString() : QStringLiteral(" (nobody is signed in)")));
}

Findings checkPrivacy(const SetUp& setUp) {
    Findings findings;
    for (const QString& path : {setUp.loginStateFile, userKeyFile(setUp.dataFolder)}) {
        const QString others = path.isEmpty() ? QString() : othersWithAccess(path);
        if (!others.isEmpty())
            findings += fault(name, QStringLiteral("%1 has access to %2").arg(others, path), commandToMakePrivate(path));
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

Findings checkLeftOvers(const SetUp& setUp) {
    const QFileInfo state(setUp.loginStateFile);
    const QStringList stale = staleFiles(state);
    const QStringList damaged = state.dir().entryList(
        {state.fileName() + QStringLiteral(".damaged-*"), QStringLiteral("UserKey.pem.damaged-*")}, QDir::Files);
    Findings findings;
    if (!stale.isEmpty())
        findings += warning(leftName, QStringLiteral("a program ended while it wrote: %1").arg(stale.join(QStringLiteral(", "))),
                            QStringLiteral("none needed: the next program that starts removes them"));
    if (!damaged.isEmpty())
        findings += warning(leftName, QStringLiteral("damaged files were set aside: %1").arg(damaged.join(QStringLiteral(", "))),
                            QStringLiteral("look for failing disks or programs that change the file; delete them in %1 when done")
                                .arg(setUp.dataFolder));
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
        return {fault(name, QStringLiteral("%1 is no regular file").arg(setUp.loginStateFile),
                      QStringLiteral("move it away and ") + signInAgain)};
    return Findings{checkContent(setUp)} + checkPrivacy(setUp) + checkLeftOvers(setUp);
}

} // namespace Vqws
