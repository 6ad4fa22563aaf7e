#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qlxtest {

QString binDir()
{
    const QString fromEnv = qEnvironmentVariable("QLX_BIN_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Test binaries live in <build>/tests, the program folder in <build>/bin.
    return QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath();
}

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("QLX_SOURCE_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral(QLX_SOURCE_DIR_DEFAULT);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return QString();
    }
    return path;
}

} // namespace qlxtest
