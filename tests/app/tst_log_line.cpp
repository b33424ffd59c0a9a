// The lines on standard error: times with their offset from UTC, the
// journal's priority prefixes exactly when standard error is the journal,
// and Qt's own messages in the same form.
#include "text/log_line.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <sys/stat.h>

using namespace pixlo;

namespace {

// Gives device and inode as decimal numbers with a colon between, the form of $JOURNAL_STREAM:
// inode 1234 on device 2049 gives "2049:1234". If stat() fails the result is empty.
QByteArray deviceAndInode(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(status.st_dev)) + ':' +
           QByteArray::number(qulonglong(status.st_ino));
}

QString builtProgram(const QString &name) {
    return qEnvironmentVariable("PIXLO_BUILD_DIR") + QLatin1Char('/') + name;
}

} // namespace

class LogLineTest : public QObject {
    Q_OBJECT
private slots:
    void time_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDate day(2026, 12, 18);
        const QTime at(2, 10, 0);
        QTest::newRow("east of UTC")
            << QDateTime(day, at, Qt::OffsetFromUTC, 3600) << "2026-12-18T02:10:00+01:00";
        // UTC is expected as a numeric offset, +00:00, where Qt's ISO format would write Z.
        QTest::newRow("UTC") << QDateTime(day, at, Qt::UTC) << "2026-12-18T02:10:00+00:00";
        // The offset is in seconds, negative to the west: -(3 * 3600 + 1800) is -12600, written
        // -03:30.
        QTest::newRow("west, half hours")
            << QDateTime(day, at, Qt::OffsetFromUTC, -(3 * 3600 + 1800))
            << "2026-12-18T02:10:00-03:30";
        // The hour that repeats when summer time ends: the two 02:30s differ.
        const QTimeZone berlin("Europe/Berlin");
        // Berlin's clocks go back at 01:00 UTC on this day. 00:30 UTC is 02:30 at +02:00, and 3600
        // seconds later 01:30 UTC is 02:30 again, at +01:00.
        const QDateTime firstHalfPast(QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC));
        QTest::newRow("autumn, summer time")
            << firstHalfPast.toTimeZone(berlin) << "2026-10-25T02:30:00+02:00";
        QTest::newRow("autumn, an hour later")
            << firstHalfPast.addSecs(3600).toTimeZone(berlin) << "2026-10-25T02:30:00+01:00";
    }
    void time() {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        // Without time zone data for Berlin the converted times would be invalid; this stops the
        // row before their text is compared.
        QVERIFY(time.isValid());
        QCOMPARE(logTime(time), text);
    }

    // The journal is named by $JOURNAL_STREAM, device and inode of the
    // stream it gave; a stream redirected since is not the journal.
    void journalStream_data() {
        QTest::addColumn<QString>("variable"); // "match", "other file", or the value itself
        QTest::addColumn<bool>("journal");
        QTest::newRow("device and inode of the stream") << "match" << true;
        QTest::newRow("another file's") << "other file" << false;
        // The value is passed to isJournalStream() as an argument, so an empty one stands for the
        // unset variable and the test's own environment is left alone.
        QTest::newRow("unset") << "" << false;
        QTest::newRow("one number") << "12" << false;
        QTest::newRow("three numbers") << "1:2:3" << false;
        QTest::newRow("not numbers") << "dev:ino" << false;
        QTest::newRow("negative") << "-1:-1" << false;
    }
    void journalStream() {
        QFETCH(QString, variable);
        QFETCH(bool, journal);
        QTemporaryDir dir;
        QFile stream(dir.filePath(QStringLiteral("stream"))), other(dir.filePath("other"));
        // Both files exist at once in one directory, so they have different inodes on the same
        // device; the "other file" row thus fails if the inode is not compared.
        QVERIFY(stream.open(QIODevice::WriteOnly) && other.open(QIODevice::WriteOnly));
        QByteArray value = variable.toUtf8();
        if (variable == QLatin1String("match"))
            value = deviceAndInode(stream.fileName());
        else if (variable == QLatin1String("other file"))
            value = deviceAndInode(other.fileName());
        // The stream is given as an open descriptor, not as a path, as standard error would be.
        QCOMPARE(isJournalStream(value, stream.handle()), journal);
        QCOMPARE(priorityPrefix(LogPriority::Error, journal), journal ? "<3>" : "");
    }

    void qtMessages_data() {
        // The type travels as an int, which Qt Test can store without a metatype declaration; the
        // test casts it back to QtMsgType.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("line");
        // The time has to agree with the one built in qtMessages(): 02:10 at an offset of 3600
        // seconds.
        const QString at = QStringLiteral("pixlo: 2026-12-18T02:10:00+01:00 ");
        // The digits are syslog's levels, lower being graver: fatal is 2, critical 3, warning 4,
        // info 6 and debug 7.
        QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("default") << "careful"
                                 << "<4>" << at + "careful";
        QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("default") << "broken"
                                  << "<3>" << at + "broken";
        QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("default") << "gone"
                               << "<2>" << at + "gone";
        // The category "default" is not written out; this one goes before the message with a
        // colon.
        QTest::newRow("info, with its category")
            << int(QtInfoMsg) << QByteArray("qt.qpa.xcb") << "connected"
            << "<6>" << at + "qt.qpa.xcb: connected";
        // The journal takes each line as an entry of its own, so a line break would leave the
        // second part without prefix and time; it becomes a space.
        QTest::newRow("debug, on one line")
            << int(QtDebugMsg) << QByteArray("default") << "first\nsecond"
            << "<7>" << at + "first second";
    }
    void qtMessages() {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(QString, prefix);
        QFETCH(QString, line);
        // The context keeps the bare pointer, so `category` has to live as long as it is used.
        // File and function are null and must not be needed.
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        const QDateTime time(QDate(2026, 12, 18), QTime(2, 10), Qt::OffsetFromUTC, 3600);
        QCOMPARE(priorityPrefix(priorityOf(QtMsgType(type)), true), prefix);
        QCOMPARE(qtMessageLine(context, message, time), line);
    }

    // The built programs, standard error a file: a refused command line,
    // one of Qt's own warnings and a failed snap carry the prefix when the
    // variable names that file, and none otherwise.
    void builtProgram_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QString>("line");
        QTest::newRow("refused, journal")
            << "pixlo" << QStringList{"--bogus"} << true << "<3>pixlo: unknown option '--bogus'";
        QTest::newRow("refused, redirected")
            << "pixlo" << QStringList{"--bogus"} << false << "pixlo: unknown option '--bogus'";
        // A warning carries the time of the run, which cannot be known beforehand, so the
        // comparison ends after the first two digits of the year.
        QTest::newRow("Qt's warning, journal")
            << "pixlo" << QStringList{"-style", "no-such-style"} << true << "<4>pixlo: 20";
        QTest::newRow("Qt's warning, redirected")
            << "pixlo" << QStringList{"-style", "no-such-style"} << false << "pixlo: 20";
        QTest::newRow("cli refused, journal") << "pixlo-cli" << QStringList{"--bogus"} << true
                                              << "<3>pixlo-cli: unknown option '--bogus'";
        QTest::newRow("cli refused, redirected") << "pixlo-cli" << QStringList{"--bogus"} << false
                                                 << "pixlo-cli: unknown option '--bogus'";
        // With num-buffers=0 the test source ends before it gives a picture, which makes the snap
        // fail without any camera.
        const QStringList failedSnap{"snap", "--source", "videotestsrc num-buffers=0"};
        QTest::newRow("cli failed snap, journal")
            << "pixlo-cli" << failedSnap << true << "<3>pixlo-cli: ";
        QTest::newRow("cli failed snap, redirected")
            << "pixlo-cli" << failedSnap << false << "pixlo-cli: ";
    }
    void builtProgram() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, journal);
        QFETCH(QString, line);
        // The leading :: is needed: inside the class the plain name finds the test slot
        // builtProgram(), which hides the helper.
        if (!QFileInfo(::builtProgram(program)).isExecutable())
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory.");
        QTemporaryDir dir;
        const QString errorFile = dir.filePath(QStringLiteral("stderr"));
        // Both files have to exist before the program starts, since their device and inode go into
        // its environment.
        QFile(errorFile).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral("other"))).open(QIODevice::WriteOnly);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
        // In the redirected rows the variable still names a real file, just not the one on
        // standard error; that is the case which must go without a prefix.
        environment.insert(QStringLiteral("JOURNAL_STREAM"),
                           QString::fromLatin1(deviceAndInode(
                               journal ? errorFile : dir.filePath(QStringLiteral("other")))));
        QProcess pixlo;
        pixlo.setProcessEnvironment(environment);
        pixlo.setStandardErrorFile(errorFile, QIODevice::Append);
        // The added -d keeps a run that gets past the command line out of the tester's real
        // program directory.
        pixlo.start(::builtProgram(program), arguments + QStringList{"-d", dir.filePath("home")});
        QVERIFY(pixlo.waitForStarted());
        // Opens the file anew at each call, because the program may still be writing to it.
        const auto firstLine = [&errorFile] {
            QFile errors(errorFile);
            return errors.open(QIODevice::ReadOnly) ? errors.readLine() : QByteArray();
        };
        // Waits for the newline, so that a half-written line is not compared.
        QTRY_VERIFY_WITH_TIMEOUT(firstLine().endsWith('\n'), 60000);
        QVERIFY2(firstLine().startsWith(line.toUtf8()), firstLine().constData());
        // A refused command line or a failed snap ends the program by itself, but after a mere
        // warning about the style it may run on, and has to be ended before its directory is
        // removed.
        if (pixlo.state() != QProcess::NotRunning) {
            pixlo.terminate();
            QVERIFY(pixlo.waitForFinished(60000));
        }
    }
};

QTEST_MAIN(LogLineTest)
#include "tst_log_line.moc"
