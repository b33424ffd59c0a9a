#include "device/file_replacement.h"
#include "device/own_picture_list.h"
#include "device/own_pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pixlo;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList namesOf(const QList<StoredPicture> &pictures) {
    QStringList names;
    for (const StoredPicture &picture : pictures)
        names << picture.name;
    names.sort();
    return names;
}

QStringList entries(const QString &directory) {
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets the directory's time a minute back, as it stands after a quiet
// spell: a change since shows in it whatever the clock's grain.
bool quieten(const QString &directory) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(directory).constData(), times, 0) == 0;
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

class OwnPicturesTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QTemporaryDir m_elsewhere;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // A directory holding the program's pictures among everything that
    // must never be touched.
    void init() {
        QVERIFY(m_dir.isValid() && m_elsewhere.isValid());
        for (const QString &name : entries(m_dir.path()))
            QVERIFY(QFile::remove(path(name)) || QDir(path(name)).removeRecursively());
        for (const char *name : {"PX_00001.PCX", "PX_00002.JPG", "PX_00003.PNG"})
            QVERIFY(writeFile(path(name), "picture"));
        for (const char *name : {"notes.txt", "AB_00001.PCX", "PX_00004.pcx", "PX_0005.PCX",
                                 "PX_00006.PCX.bak", "pixlo.ini", "PIXLOZZZ.PCX"})
            QVERIFY(writeFile(path(name), "someone else's"));
        const QString victim = m_elsewhere.filePath("victim.PCX");
        QVERIFY(writeFile(victim, "the user's own file"));
        QVERIFY(QFile::link(victim, path("PX_00010.PCX")));
        QVERIFY(QFile::link(path("gone"), path("PX_00011.PCX"))); // dangling
        QVERIFY(QDir(m_dir.path()).mkdir("PX_00012.PCX"));
        QVERIFY(writeFile(path("PX_00012.PCX/inside.PCX"), "kept"));
        QCOMPARE(::mkfifo(QFile::encodeName(path("PX_00013.PCX")).constData(), 0600), 0);
    }

    void scanFindsOnlyOwnRegularFiles() {
        QList<StoredPicture> pictures;
        QString reason;
        QVERIFY2(scanOwnPictures(m_dir.path() + "/", "PX_", &pictures, &reason),
                 qPrintable(reason));
        QCOMPARE(namesOf(pictures), (QStringList{"PX_00001.PCX", "PX_00002.JPG", "PX_00003.PNG"}));
        QCOMPARE(pictures.first().bytes, qint64(7));
    }

    // Everything the scan could find goes, and nothing else: the link's
    // target, the directory and its content, the FIFO and the other files
    // all stay.
    void removalTakesExactlyTheScannedPictures() {
        const QStringList before = entries(m_dir.path());
        QList<StoredPicture> pictures;
        QString reason;
        QVERIFY(scanOwnPictures(m_dir.path(), "PX_", &pictures, &reason));
        const QList<StoredPicture> removed = removeOwnPictures(m_dir.path(), pictures, &reason);
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        QCOMPARE(namesOf(removed), namesOf(pictures));
        QStringList left = before;
        for (const StoredPicture &picture : pictures)
            left.removeOne(picture.name);
        QCOMPARE(entries(m_dir.path()), left);
        QVERIFY(QFileInfo(m_elsewhere.filePath("victim.PCX")).exists());
        QVERIFY(QFileInfo(path("PX_00012.PCX/inside.PCX")).exists());
    }

    // What stands at a name by the time of the removal is checked again: a
    // picture replaced by a link or another file since the scan stays.
    void nameReplacedSinceTheScanStays() {
        QList<StoredPicture> pictures;
        QString reason;
        QVERIFY(scanOwnPictures(m_dir.path(), "PX_", &pictures, &reason));
        QVERIFY(QFile::remove(path("PX_00001.PCX")));
        QVERIFY(QFile::link(m_elsewhere.filePath("victim.PCX"), path("PX_00001.PCX")));
        // Made while the old one stands, so that it cannot take its inode.
        QVERIFY(writeFile(path("PX_00002.JPG.new"), "a newer file"));
        QCOMPARE(::rename(QFile::encodeName(path("PX_00002.JPG.new")).constData(),
                          QFile::encodeName(path("PX_00002.JPG")).constData()),
                 0);

        const QList<StoredPicture> removed = removeOwnPictures(m_dir.path(), pictures, &reason);
        QCOMPARE(namesOf(removed), QStringList{"PX_00003.PNG"});
        QVERIFY(QFileInfo(path("PX_00001.PCX")).isSymLink());
        QVERIFY(QFileInfo::exists(path("PX_00002.JPG")));
        QVERIFY(QFileInfo::exists(m_elsewhere.filePath("victim.PCX")));
    }

    // A link standing for the directory is not followed, with or without
    // the trailing "/" the output directory always has.
    void directoryLinkIsRefused() {
        const QString link = m_elsewhere.filePath("out");
        QVERIFY(QFile::link(m_dir.path(), link));
        for (const QString &directory : {link, link + "/"}) {
            QList<StoredPicture> pictures;
            QString reason;
            QVERIFY(!scanOwnPictures(directory, "PX_", &pictures, &reason));
            QVERIFY2(reason.contains("link"), qPrintable(reason));
            QVERIFY(removeOwnPictures(directory, {{"PX_00001.PCX", 7, 0, 0}}, &reason).isEmpty());
        }
        QVERIFY(QFileInfo::exists(path("PX_00001.PCX")));
        QVERIFY(QFile::remove(link));
    }

    // The list takes in the program's own saves without reading the
    // directory, and reads it again when anyone else changed it, when a
    // removal finds it out of date, and after its period.
    void listReadsTheDirectoryOnlyWhenStale() {
        OwnPictureList list;
        QString reason;
        QVERIFY(quieten(m_dir.path()));
        QVERIFY2(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason), qPrintable(reason));
        QCOMPARE(list.scans(), 1);
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason)); // nothing changed
        QCOMPARE(list.scans(), 1);

        // Saved as the device saves: linked into place.
        QVERIFY(replaceFileWith(path("PX_00004.PCX"), "a new picture", &reason));
        QVERIFY(list.update(m_dir.path(), "PX_", "PX_00004.PCX", nowMs(), &reason));
        QCOMPARE(list.scans(), 1);
        QCOMPARE(namesOf(list.pictures()),
                 (QStringList{"PX_00001.PCX", "PX_00002.JPG", "PX_00003.PNG", "PX_00004.PCX"}));
        QCOMPARE(list.pictures().last().bytes, qint64(13));

        // Someone else's change: the directory is read again.
        QVERIFY(quieten(m_dir.path()));
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason));
        const int scans = list.scans();
        QVERIFY(QFile::remove(path("PX_00001.PCX")));
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason));
        QCOMPARE(list.scans(), scans + 1);
        QCOMPARE(namesOf(list.pictures()),
                 (QStringList{"PX_00002.JPG", "PX_00003.PNG", "PX_00004.PCX"}));

        // A change the directory's time does not show: the removal finds a
        // name gone and the list is read again next time.
        QVERIFY(quieten(m_dir.path()));
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason));
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(m_dir.path()).constData(), &before), 0);
        QVERIFY(QFile::remove(path("PX_00002.JPG")));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(m_dir.path()).constData(), times, 0), 0);
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason));
        QCOMPARE(list.pictures().size(), 3); // still listed
        bool stale = false;
        QList<StoredPicture> gone;
        for (const StoredPicture &picture : list.pictures())
            if (picture.name == "PX_00002.JPG")
                gone << picture;
        QCOMPARE(gone.size(), 1);
        const QList<StoredPicture> removed = list.remove(gone, &reason, &stale);
        QVERIFY(stale);
        QVERIFY(removed.isEmpty());
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason));
        QCOMPARE(namesOf(list.pictures()), (QStringList{"PX_00003.PNG", "PX_00004.PCX"}));

        // Read again after its period whatever the directory says.
        QVERIFY(quieten(m_dir.path()));
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs(), &reason));
        const int quiet = list.scans();
        QVERIFY(list.update(m_dir.path(), "PX_", {}, nowMs() + OwnPictureList::kRescanMs, &reason));
        QCOMPARE(list.scans(), quiet + 1);
    }
};

QTEST_MAIN(OwnPicturesTest)
#include "tst_own_pictures.moc"
