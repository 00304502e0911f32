// A test's own folders for settings, cache and trash.
#include "support/testfolders.h"

#include "core/platform/datafolder.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace orvane::test {

// fValid starts from the temporary folder, and each mkpath result is ANDed into it, so one failed
// folder makes isValid() false. After a failure, && skips the remaining mkpath calls, but the
// variables below are still set.
TestFolders::TestFolders()
{
    fValid = fDir.isValid();
    for (const char *name : {"data", "tmp", "share", "home", "cache", "config"}) {
        fValid = fValid && QDir(fDir.path()).mkpath(QLatin1String(name));
    }
    setEnvironment("TMPDIR", filePath(QStringLiteral("tmp")));
    setEnvironment("XDG_DATA_HOME", filePath(QStringLiteral("share")));
    setEnvironment("HOME", filePath(QStringLiteral("home")));
    setEnvironment("XDG_CACHE_HOME", filePath(QStringLiteral("cache")));
    setEnvironment("XDG_CONFIG_HOME", filePath(QStringLiteral("config")));
    // The data folder value carries a trailing slash. FreeSettings then drops any open settings,
    // so the next Settings() opens its file under data/.
    SetDataFolder(filePath(QStringLiteral("data")) + QLatin1Char('/'));
    FreeSettings();
}

TestFolders::~TestFolders()
{
    FreeSettings();
    // A null saved value marks a variable that was unset before, so it is unset again rather than
    // left set to an empty value.
    for (const auto &[name, value] : std::as_const(fSavedEnvironment)) {
        if (value.isNull()) {
            qunsetenv(name.constData());
        } else {
            qputenv(name.constData(), value);
        }
    }
}

void TestFolders::setEnvironment(const char *name, const QString &folder)
{
    fSavedEnvironment.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    qputenv(name, QFile::encodeName(folder));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

unsigned modeOf(const QString &path)
{
    struct stat st
    {};
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a folder with mode 0755 gives 0755. Since a masked value is at most 07777
    // (4095), 0xFFFF can never be a real mode.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

bool setMode(const QString &path, unsigned mode)
{
    // chmod follows symbolic links, unlike the lstat in modeOf.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace orvane::test
