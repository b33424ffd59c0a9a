#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace pixlo::test {

// The whole content of a file; empty when it cannot be read.
inline QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a file whole; false when it could not.
inline bool writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A FIFO at path: opening it for reading waits for a writer.
inline bool makeFifo(const QString &path) {
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A file of `size` bytes that begins with `head` and takes no disk space
// beyond it: the rest is a hole that reads as zero bytes.
inline bool makeSparseFile(const QString &path, qint64 size, const QByteArray &head = {}) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
}

} // namespace pixlo::test
