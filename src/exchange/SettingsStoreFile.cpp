#include "SettingsStoreFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "SafeFile.h"
#include "SettingsStore.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using storefile::StoreMap;

namespace {
int g_lockTimeoutMs = 10000;

// The store's file is read and written here rather than by the toolkit's own INI format, which
// turns values of the form "@Variant(...)" into objects by deserialising their bytes: a few
// bytes of a damaged or foreign file could then ask for gigabytes before a single key was
// read. Here every value is the text after "=", so anything the program does not write reads
// as missing. The layout is the same as before ("[Section]" lines, "key=value" lines, keys
// percent-encoded as the toolkit writes them), so existing stores read as they did.

// A store file is a few KB; anything far larger is not one.
constexpr qint64 kMaxStoreBytes = 1 << 20;

bool isQuote(QChar c)
{
    return c == QLatin1Char('"');
}

// Reads the text of a store file into map. Returns why the file is not one the program can
// read fully (in words for the user's message), or an empty text when every line was read.
// A file that is not read fully is not read at all: half a store would mix the user's values
// with defaults and then be written back as if it were the user's.
QString parseStore(const QByteArray& bytes, StoreMap& map)
{
    map.clear();
    if (bytes.size() > kMaxStoreBytes)
        return QCoreApplication::translate("SettingsStore", "файл больше 1 МБ");
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QCoreApplication::translate("SettingsStore", "файл не в кодировке UTF-8");
    if (text.startsWith(QChar(0xFEFF)))   // a byte-order mark some editors add
        text.remove(0, 1);
    for (const QChar c : std::as_const(text)) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return QCoreApplication::translate("SettingsStore", "в файле двоичные данные");
    }
    QString section;
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")))) {
        ++lineNumber;
        line = line.trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#'))
            continue;
        const QString notIni = QCoreApplication::translate(
                                   "SettingsStore", "строка %1 не является ни заголовком раздела, ни ключом")
                                   .arg(lineNumber);
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0) {
                map.clear();
                return notIni;
            }
            section =
                QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(1, close - 1).trimmed().toUtf8()));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            map.clear();
            return notIni;
        }
        const QString key =
            QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(eq).trimmed().toUtf8()));
        QStringView value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && isQuote(value.front()) && isQuote(value.back()))
            value = value.mid(1, value.size() - 2);
        // Keys outside any section sit in "General", as QSettings files them.
        const bool topLevel = section.isEmpty() || section == QLatin1String("General");
        const QString path = topLevel ? key : section + QLatin1Char('/') + key;
        if (!map.contains(path))   // the first of two keys wins
            map.insert(path, value.toString());
    }
    return QString();
}

QString systemText(int error)
{
    return QString::fromStdString(std::generic_category().message(error == 0 ? EIO : error));
}

QByteArray encodedName(const QString& name)
{
    return name.toUtf8().toPercentEncoding();
}
}   // namespace

namespace storefile {
std::string localName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Reads the store file at path into map. Returns why the file is not one the program can read
// fully, or an empty text; a file that is not there reads as empty. Only a regular file is
// opened, and never so that the open could wait: a named pipe or a device in the store's place
// is refused at once, as a file of another program's making would be.
QString readStoreFile(const QString& path, StoreMap& map)
{
    map.clear();
    const std::string name = localName(path);
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return QString();
    std::error_code refused;
    const int fd = OpenRegularFileForReading(name, refused);
    if (fd < 0)
        return QCoreApplication::translate("SettingsStore", "файл не открывается для чтения: %1")
            .arg(QString::fromStdString(refused.message()));
    QByteArray bytes;
    char block[65536];
    int readError = 0;
    while (bytes.size() <= kMaxStoreBytes) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        bytes.append(block, static_cast<qsizetype>(n));
    }
    ::close(fd);
    if (readError != 0)
        return QCoreApplication::translate("SettingsStore", "ошибка чтения: %1").arg(systemText(readError));
    return parseStore(bytes, map);
}

// Why the store file at path cannot be read fully; empty when it can, or when there is none.
QString storeFileProblem(const QString& path)
{
    StoreMap ignored;
    return readStoreFile(path, ignored);
}

QByteArray storeBytes(const StoreMap& map)
{
    // The map is ordered by path, so each section's keys come together.
    QByteArray out;
    QString section;
    bool first = true;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        // A foreign top-level key "x/" would come out as a line "=..." under [x], which no
        // reader takes for a key: it is dropped rather than making the whole file unreadable.
        if (slash == it.key().size() - 1)
            continue;
        const QString keySection = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        if (first || keySection != section) {
            if (!first)
                out += '\n';
            out += '[' + encodedName(keySection) + "]\n";
            section = keySection;
            first = false;
        }
        QString value = it.value();
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Quotes keep outer blanks and outer quotes, which the reader would otherwise drop.
        if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace() ||
                                 (value.size() >= 2 && isQuote(value.front()) && isQuote(value.back()))))
            value = QLatin1Char('"') + value + QLatin1Char('"');
        out += encodedName(it.key().mid(slash + 1)) + '=' + value.toUtf8() + '\n';
    }
    return out;
}

// Takes the store's lock, making its folder first (a first start has none). Returns why it
// could not, naming the program that holds it when another one does; empty when taken.
QString takeLock(const QString& file, std::unique_ptr<QLockFile>& lock)
{
    const std::filesystem::path folder = std::filesystem::path(localName(file)).parent_path();
    std::error_code made;
    if (!folder.empty())
        std::filesystem::create_directories(folder, made);
    if (made)
        return QCoreApplication::translate("SettingsStore", "папка %1 не создается: %2")
            .arg(QDir::toNativeSeparators(QFile::decodeName(folder.c_str())),
                 QString::fromStdString(made.message()));
    const QString lockName = file + QStringLiteral(".lock");
    lock = std::make_unique<QLockFile>(lockName);
    errno = 0;
    if (lock->tryLock(g_lockTimeoutMs))
        return QString();
    const int error = errno;
    const QString shown = QDir::toNativeSeparators(lockName);
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, program;
        if (lock->getLockInfo(&pid, &host, &program))
            return QCoreApplication::translate("SettingsStore",
                                               "файл настроек записывает другая программа: %1 (процесс %2 "
                                               "на компьютере %3) держит блокировку %4 дольше %5 с")
                .arg(program.isEmpty() ? QStringLiteral("?") : program)
                .arg(pid)
                .arg(host.isEmpty() ? QStringLiteral("?") : host, shown)
                .arg(g_lockTimeoutMs / 1000.0);
        return QCoreApplication::translate("SettingsStore",
                                           "файл настроек записывает другая программа: блокировка %1")
            .arg(shown);
    }
    return QCoreApplication::translate("SettingsStore", "файл блокировки %1 не создается: %2")
        .arg(shown, systemText(error == 0 ? EACCES : error));
}
}   // namespace storefile

void SettingsStore::SetLockTimeout(int milliseconds)
{
    g_lockTimeoutMs = milliseconds;
}
