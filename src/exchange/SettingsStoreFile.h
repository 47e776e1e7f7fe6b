// The store's file itself, shared by the store's own sources and by nothing else: the file
// read and checked as text, written back from the keys, and the lock a write holds.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <string>

class QLockFile;

namespace storefile {

// Keys ("Section/key", or a bare key outside any section) and their values as the file has them.
using StoreMap = QMap<QString, QString>;

std::string localName(const QString& path);

// Each says what it does where it is defined (SettingsStoreFile.cpp).
QString readStoreFile(const QString& path, StoreMap& map);
QString storeFileProblem(const QString& path);
QByteArray storeBytes(const StoreMap& map);
QString takeLock(const QString& file, std::unique_ptr<QLockFile>& lock);

}   // namespace storefile
