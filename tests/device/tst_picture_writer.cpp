#include "device/picture_writer.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixlo;

namespace {

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    return image;
}

} // namespace

class PictureWriterTest : public QObject {
    Q_OBJECT
private slots:
    void writesEachType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("readFormat");
        QTest::newRow("PCX") << "PCX" << QByteArray("pcx");
        QTest::newRow("BMP") << "BMP" << QByteArray("bmp");
        QTest::newRow("TGA") << "TGA" << QByteArray("tga");
        QTest::newRow("JPG") << "JPG" << QByteArray("jpeg");
    }
    void writesEachType() {
        QFETCH(QString, type);
        QFETCH(QByteArray, readFormat);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.") + type);
        QString error;
        QVERIFY2(writePicture(gradient(320, 240), path, type, 60, &error), qPrintable(error));
        QImageReader reader(path, readFormat);
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(back.size(), QSize(320, 240));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }

    void jpegQualityIsUsed() {
        QTemporaryDir dir;
        QString error;
        const QImage image = gradient(320, 240);
        QVERIFY(writePicture(image, dir.filePath("low.JPG"), "JPG", 40, &error));
        QVERIFY(writePicture(image, dir.filePath("high.JPG"), "JPG", 100, &error));
        QVERIFY(QFileInfo(dir.filePath("low.JPG")).size() <
                QFileInfo(dir.filePath("high.JPG")).size());
    }

    void indexedStaysIndexed_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("colours");
        QTest::newRow("PCX 8 bit") << "PCX" << 256;
        QTest::newRow("PCX 4 bit") << "PCX" << 16;
        QTest::newRow("BMP 8 bit") << "BMP" << 256;
        QTest::newRow("BMP 4 bit") << "BMP" << 16;
    }
    void indexedStaysIndexed() {
        QFETCH(QString, type);
        QFETCH(int, colours);
        QVector<QRgb> table;
        for (int i = 0; i < colours; ++i)
            table << qRgb(i * 7 % 256, 255 - i, i * 13 % 256);
        const QImage indexed =
            gradient(64, 48).convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PICT.") + type);
        QString error;
        QVERIFY2(writePicture(indexed, path, type, 60, &error), qPrintable(error));
        const QImage back = QImage(path);
        QCOMPARE(back.format(), QImage::Format_Indexed8);
        QCOMPARE(back.colorCount(), colours);
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
                 indexed.convertToFormat(QImage::Format_RGB32));
    }

    void greyBecomesIndexedPcx() {
        QTemporaryDir dir;
        const QImage grey = gradient(64, 48).convertToFormat(QImage::Format_Grayscale8);
        QString error;
        QVERIFY2(writePicture(grey, dir.filePath("G.PCX"), "PCX", 60, &error), qPrintable(error));
        const QImage back(dir.filePath("G.PCX"));
        QCOMPARE(back.format(), QImage::Format_Indexed8);
        QVERIFY(back.isGrayscale());
        QCOMPARE(back.convertToFormat(QImage::Format_Grayscale8), grey);
    }

    void sixteenBitPcxIsWritten() {
        // Qt's PCX plugin writes nothing for 16-bit input yet reports success.
        QTemporaryDir dir;
        const QImage image = gradient(64, 48).convertToFormat(QImage::Format_RGB16);
        QString error;
        QVERIFY2(writePicture(image, dir.filePath("S.PCX"), "PCX", 60, &error), qPrintable(error));
        QCOMPARE(QImage(dir.filePath("S.PCX")).size(), QSize(64, 48));
    }

    void directoryInTheWayFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.PCX"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PX_00001.PCX/inside")));
        QString error;
        QVERIFY(!writePicture(gradient(32, 24), path, "PCX", 60, &error));
        QVERIFY(error.contains(QStringLiteral("PX_00001.PCX")));
        QVERIFY2(!error.section(QStringLiteral(": "), 1).isEmpty(), qPrintable(error)); // a reason
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("PX_00001.PCX")});
    }

    void failureKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("OLD.XYZ"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QString error;
        QVERIFY(!writePicture(gradient(32, 24), path, "XYZ", 60, &error));
        QVERIFY(error.contains(QStringLiteral("XYZ")));
        QCOMPARE(QFileInfo(path).size(), qint64(3));
        QVERIFY(!writePicture(QImage(), path, "PCX", 60, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFileInfo(path).size(), qint64(3));
    }
};

QTEST_MAIN(PictureWriterTest)
#include "tst_picture_writer.moc"
