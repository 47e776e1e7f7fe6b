#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

#include "SafeFile.h"
#include "SettingsStoreFile.h"

#include <memory>
#include <optional>

using storefile::localName;
using storefile::readStoreFile;
using storefile::storeBytes;
using storefile::storeFileProblem;
using storefile::StoreMap;
using storefile::takeLock;

namespace {
QString g_fileName;

QString defaultFileName()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Sonorix/Sonorix.ini"));
}

QString keyOf(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
}   // namespace

struct SettingsStore::Impl {
    QString file;
    StoreMap values;    // as the file had them when read
    StoreMap changes;   // written through this store, not yet saved
    // Why the file cannot be read fully, or empty. Such a store reads as empty and writes
    // nothing, so the user's file is never replaced by the program's defaults.
    QString problem;
    std::unique_ptr<QLockFile> lock;   // held from construction (LockNow)
    QString lockProblem;

    const QString* find(const QString& path) const
    {
        if (auto it = changes.constFind(path); it != changes.constEnd())
            return &*it;
        if (auto it = values.constFind(path); it != values.constEnd())
            return &*it;
        return nullptr;
    }
};

SettingsStore::SettingsStore() : d_(new Impl)
{
    d_->file = FileName();
    d_->problem = readStoreFile(d_->file, d_->values);
}

SettingsStore::SettingsStore(LockNow) : d_(new Impl)
{
    d_->file = FileName();
    d_->lockProblem = takeLock(d_->file, d_->lock);
    d_->problem = readStoreFile(d_->file, d_->values);
}

SettingsStore::~SettingsStore()
{
    (void)Save();
    delete d_;
}

StoreStatus SettingsStore::Save()
{
    if (d_->changes.isEmpty())
        return {};
    StoreMap changes;
    changes.swap(d_->changes);
    const auto unreadable = [](const QString& why) {
        return StoreStatus{
            QCoreApplication::translate(
                "SettingsStore", "файл настроек не удалось прочитать (%1), и программа его не изменяет")
                .arg(why)};
    };
    if (!d_->problem.isEmpty())
        return unreadable(d_->problem);
    if (!d_->lockProblem.isEmpty())
        return {d_->lockProblem};
    std::unique_ptr<QLockFile> lock;
    if (!d_->lock) {
        if (const QString why = takeLock(d_->file, lock); !why.isEmpty())
            return {why};
    }
    // Another writer may have changed the file since it was read: only this store's own keys
    // go over what is there now.
    StoreMap current;
    if (const QString why = readStoreFile(d_->file, current); !why.isEmpty())
        return unreadable(why);
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        current.insert(it.key(), it.value());
    const QByteArray bytes = storeBytes(current);
    const SafeWriteResult written = WriteFileSafely(
        localName(d_->file), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), true);
    if (!written.ok)
        return {QString::fromStdString(written.errorText)};
    d_->values = current;
    return {};
}

void SettingsStore::SetFileName(const QString& path)
{
    g_fileName = path;
}

QString SettingsStore::FileName()
{
    return g_fileName.isEmpty() ? defaultFileName() : g_fileName;
}

QString SettingsStore::UnreadableReason() const
{
    return d_->problem;
}

bool SettingsStore::Contains(const QString& section, const QString& key) const
{
    return d_->find(keyOf(section, key)) != nullptr;
}

namespace {
// Values are kept as text we control, so that a value written by any other program in the
// INI form ("1", "true", "0.5") reads the same, and anything else reads as missing.
bool textOf(const QString* value, QString& out)
{
    if (!value)
        return false;
    out = value->trimmed();
    return true;
}
}   // namespace

int SettingsStore::ReadInteger(const QString& section, const QString& key, int def) const
{
    QString t;
    if (!textOf(d_->find(keyOf(section, key)), t))
        return def;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : def;
}

bool SettingsStore::ReadBool(const QString& section, const QString& key, bool def) const
{
    QString t;
    if (!textOf(d_->find(keyOf(section, key)), t))
        return def;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? v != 0 : def;
}

double SettingsStore::ReadFloat(const QString& section, const QString& key, double def) const
{
    QString t;
    if (!textOf(d_->find(keyOf(section, key)), t))
        return def;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : def;
}

void SettingsStore::WriteInteger(const QString& section, const QString& key, int value)
{
    d_->changes.insert(keyOf(section, key), QString::number(value));
}

void SettingsStore::WriteBool(const QString& section, const QString& key, bool value)
{
    d_->changes.insert(keyOf(section, key), value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::WriteFloat(const QString& section, const QString& key, double value)
{
    // Shortest text that reads back as the same double.
    d_->changes.insert(keyOf(section, key), QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QString SettingsStore::ReadText(const QString& section, const QString& key, const QString& def) const
{
    const QString* value = d_->find(keyOf(section, key));
    return value ? *value : def;
}

void SettingsStore::WriteText(const QString& section, const QString& key, const QString& value)
{
    d_->changes.insert(keyOf(section, key), value);
}

QString StoreWriteFailureText(const StoreStatus& status)
{
    return QCoreApplication::translate("SettingsStore", "Настройки не записаны в файл\n%1\nПричина: %2.")
        .arg(QDir::toNativeSeparators(SettingsStore::FileName()), status.error);
}

QString StoreApplyUnsavedQuestion(const StoreStatus& status)
{
    return StoreWriteFailureText(status) + QLatin1Char('\n') +
           QCoreApplication::translate("SettingsStore",
                                       "Применить значения без сохранения, до выхода из программы? "
                                       "«Нет» оставляет окно открытым с введенными значениями.");
}

std::optional<KeptStore> KeepUnreadableStoreAside(const QDate& today)
{
    const QString name = SettingsStore::FileName();
    const QString problem = storeFileProblem(name);
    if (problem.isEmpty())
        return std::nullopt;
    KeptStore kept;
    kept.problem = problem;
    // QFile::rename never replaces an existing file, so an earlier kept store survives.
    const QString base = name + QStringLiteral(".unreadable-") + today.toString(QStringLiteral("yyyy-MM-dd"));
    QFile file(name);
    for (int n = 1; n <= 100; ++n) {
        const QString candidate = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        if (file.rename(candidate)) {
            kept.keptAs = candidate;
            return kept;
        }
        if (QFileInfo::exists(name) && !QFileInfo::exists(candidate))
            break;   // not a clash with a kept file: the folder or the file refuses
    }
    kept.error = file.errorString();
    return kept;
}

std::string StoreStartMessage(const std::optional<KeptStore>& kept, const StoreLoadReport& report)
{
    const QString store = QDir::toNativeSeparators(SettingsStore::FileName());
    QString text;
    if (kept && !kept->keptAs.isEmpty()) {
        text = QCoreApplication::translate(
                   "SettingsStore", "Файл настроек не удалось прочитать (%1). Он сохранен под именем\n%2\n"
                                    "Программа начинает работу с настройками по умолчанию.")
                   .arg(kept->problem, QDir::toNativeSeparators(kept->keptAs));
    } else if (kept || !report.unreadable.isEmpty()) {
        const QString problem = kept ? kept->problem : report.unreadable;
        const QString why =
            kept && !kept->error.isEmpty() ? QStringLiteral(" (%1)").arg(kept->error) : QString();
        text =
            QCoreApplication::translate(
                "SettingsStore", "Файл настроек\n%1\nне удалось прочитать (%2) и не удалось переименовать%3. "
                                 "Программа работает с настройками по умолчанию и не изменяет этот файл: "
                                 "настройки этого сеанса не будут сохранены.")
                .arg(store, problem, why);
    } else if (!report.refused.empty()) {
        QStringList keys;
        for (const std::string& key : report.refused)
            keys << QString::fromStdString(key);
        text = QCoreApplication::translate("SettingsStore",
                                           "В файле настроек\n%1\nнедопустимые значения ключей: %2. "
                                           "Вместо них взяты значения по умолчанию.")
                   .arg(store, keys.join(QStringLiteral(", ")));
    }
    return text.toStdString();
}
