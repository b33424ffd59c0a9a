// Making a video of pictures: which pictures are taken, that each type the
// program writes is read, the video's frames and duration as GStreamer reads
// them back, pictures of other sizes fitted into the first one's frame, and
// that a cancelled or failed video leaves nothing under its name.

#include "device/picture_writer.h"
#include "device/video_maker.h"
#include "device/video_pictures.h"
#include "file_size_limit.h"
#include "test_pictures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <sys/stat.h>

using namespace pixlo;

namespace {

// A flat picture of one colour.
QImage flat(int width, int height, QRgb colour) {
    // One colour throughout, so a test can judge a whole decoded or scaled frame by sampling a
    // single point away from any edge.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The type is passed apart from the path, so a name that does not end in JPG needs its type given
// too. A failed QVERIFY2 returns from this helper alone: the failure is recorded, but the calling
// test carries on.
void write(const QImage &image, const QString &path, const QString &type = "JPG") {
    QString error;
    QVERIFY2(writePicture(image, path, type, 90, &error), qPrintable(error));
}

QStringList filesIn(const QString &directory) {
    // Hidden and System entries are listed too, so a temporary file with a leading dot, a FIFO or
    // a broken link left behind also shows in the tests that count what remains.
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
}

// Every frame of a video, decoded by GStreamer.
QList<QImage> decodedFrames(const QString &path) {
    QList<QImage> frames;
    // BGRx has the byte order of Format_RGB32 on a little-endian machine, so a frame can be read
    // as a QImage without conversion. With sync=false the sink hands frames over as fast as they
    // are decoded, not at the video's own pace.
    GstElement *pipeline =
        gst_parse_launch("filesrc name=file ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! "
                         "appsink name=out sync=false",
                         nullptr);
    // gst_bin_get_by_name gives a new reference, so both elements are released separately from the
    // pipeline at the end.
    GstElement *file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    // The path is set as a property and not put into the launch text, where a space or a quote in
    // it would be parsed.
    g_object_set(file, "location", QFile::encodeName(path).constData(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The pull gives null at the end of the stream, and also after 10 seconds without a frame. A
    // stalled decoder therefore ends the loop with too few frames, which the callers' frame counts
    // catch, and does not hang the test.
    while (GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND)) {
        GstVideoInfo info;
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // This QImage only borrows the mapped memory, so the deep copy has to be taken before
            // the buffer is unmapped. The stride is passed because rows may be padded beyond width
            // x 4 bytes.
            frames << QImage(map.data, info.width, info.height, int(info.stride[0]),
                             QImage::Format_RGB32)
                          .copy();
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // An element must be back in the NULL state before its last reference goes, so this comes
    // ahead of the unrefs.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(file);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

// The duration GStreamer's discoverer reads from the file.
GstClockTime discoveredDuration(const QString &path) {
    GstDiscoverer *discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
    // Without any info the duration is 0, which lies far outside the half frame videoReadBack
    // allows, so the failure surfaces there.
    const GstClockTime duration = info ? gst_discoverer_info_get_duration(info) : 0;
    if (info)
        gst_discoverer_info_unref(info);
    g_free(uri);
    g_object_unref(discoverer);
    return duration;
}

// Compares channel by channel, with the tolerance itself still allowed: at 24, 230 against 206
// passes and 205 does not. Alpha is ignored, and a tolerance of 0 asks for the same colour
// exactly.
bool near(QRgb a, QRgb b, int tolerance = 24) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

// Checks the listing of pictures, their reading and fitting, and the finished video, from the
// single steps up to whole runs of makeVideo and VideoMaker. Qt Test runs the slots in the order
// they are declared, and a slot ending in _data supplies the rows for the slot of the same name
// without it. Tests that touch files work in a temporary directory of their own, so no test
// depends on the files of another. Videos are judged by decoding them again through GStreamer,
// independently of what makeVideo reports.
class TestVideoMaker : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot ahead of all the others, so GStreamer is ready before the helpers
    // build a pipeline or a discoverer.
    void initTestCase() { gst_init(nullptr, nullptr); }

    // Which files of a directory are the video's pictures, and in which
    // order: counter names with gaps, a glob, date-and-time names; never a
    // link, a directory, a FIFO or a hidden temporary file.
    // Each field stands for as many digits as the names give it.
    void dateTimeGlobs_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("glob");
        const QString d = QStringLiteral("[0-9]");
        // Four digits for %Y, two for each of the six fields %y %m %d %H %M %S and three for %j
        // make 19 digit classes. The star after them leaves room for an ending such as _2 before
        // the extension.
        QTest::newRow("each field") << "%Y%y%m%d%H%M%S%j" << d.repeated(4 + 2 * 6 + 3) + "*.PCX";
        QTest::newRow("%F and %T")
            << "%F_%T"
            << d.repeated(4) + "-" + d.repeated(2) + "-" + d.repeated(2) + "_" + d.repeated(2) +
                   ":" + d.repeated(2) + ":" + d.repeated(2) + "*.PCX";
        // The first two percent signs make one literal %, and %q, being no field, stays as it is:
        // CAM1_%%%q becomes CAM1_%%q. The 1 is a plain character and must not turn into a digit
        // class.
        QTest::newRow("literal digits, %% and no field") << "CAM1_%%%q"
                                                         << "CAM1_%%q*.PCX";
    }
    void dateTimeGlobs() {
        QFETCH(QString, pattern);
        QFETCH(QString, glob);
        QCOMPARE(dateTimePicturePattern(pattern, "PCX"), glob);
    }

    // The directory may be one others write in: a link put in its place is
    // refused with the reason, with or without a "/" after it.
    void linkToDirectoryIsNotListed() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        QVERIFY(QFile(dir.filePath("real/PX_00001.PCX")).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("link")));
        QStringList names;
        QString reason;
        // The real directory is listed first as a control: the same contents are accepted by their
        // own path, so the refusals below can only come from the link.
        QVERIFY(listVideoPictures(dir.filePath("real"), "PX_*", &names, &reason));
        QCOMPARE(names, QStringList{"PX_00001.PCX"});
        // The form with the slash needs its own check, because a trailing slash makes the system
        // follow the link, and a plain look at the path then sees a directory.
        for (const QString &link : {dir.filePath("link"), dir.filePath("link/")}) {
            QVERIFY(!listVideoPictures(link, "PX_*", &names, &reason));
            QVERIFY2(reason.contains("link"), qPrintable(reason));
            // The list still held PX_00001.PCX from the listing above, so this also shows that a
            // refusal empties it.
            QVERIFY(names.isEmpty());
        }
    }

    void picturesListed_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        // The counter has exactly five digits: PX_0002.PCX with four and PX_000011.PCX with six
        // stay out, as does the prefix PY_. Gaps in the numbers do not end the range.
        QTest::newRow("counter range with gaps")
            << counterPicturePattern("PX_", "PCX")
            << QStringList{"PX_00001.PCX", "PX_00003.PCX", "PX_00010.PCX"};
        // The glob takes counter names and dated names alike, sorted by name. The dot sorts before
        // the underscore, so PX_20261218-050010.JPG precedes its _2 sibling.
        QTest::newRow("glob") << "PX_*.JPG"
                              << QStringList{"PX_00002.JPG", "PX_20261218-050000.JPG",
                                             "PX_20261218-050010.JPG", "PX_20261218-050010_2.JPG",
                                             "PX_20261218-060000.JPG"};
        QTest::newRow("date and time names")
            << "PX_2026*.JPG"
            << QStringList{"PX_20261218-050000.JPG", "PX_20261218-050010.JPG",
                           "PX_20261218-050010_2.JPG", "PX_20261218-060000.JPG"};
        QTest::newRow("date and time names of the naming in force")
            << dateTimePicturePattern("PX_%Y%m%d-%H%M%S", "JPG")
            << QStringList{"PX_20261218-050000.JPG", "PX_20261218-050010.JPG",
                           "PX_20261218-050010_2.JPG", "PX_20261218-060000.JPG"};
        // Text outside the fields must match literally. Taken as a glob, [*] would mean a single
        // star and miss the file that begins with a bracket; [x]05a.JPG would slip in if the star
        // and the question mark acted as wildcards.
        QTest::newRow("date and time names, literal glob characters")
            << dateTimePicturePattern("[*]%H?", "JPG") << QStringList{"[*]05?.JPG"};
        // An empty result is a success with no names, unlike a missing directory, which is an
        // error.
        QTest::newRow("nothing matches") << "*.PNG" << QStringList{};
    }
    void picturesListed() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const char *name :
             {"PX_00010.PCX", "PX_00001.PCX", "PX_00003.PCX", "PX_0002.PCX", "PX_000011.PCX",
              "PY_00004.PCX", "PX_00002.JPG", "PX_20261218-060000.JPG", "PX_20261218-050010.JPG",
              "PX_20261218-050000.JPG", "PX_20261218-050010_2.JPG", "[*]05?.JPG", "[x]05a.JPG",
              ".PX_00008.PCX.pixlo-AbC123", "notes.txt"})
            QVERIFY(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
        // The names PX_00005 to PX_00007 all fit the counter pattern, so only their being a link,
        // a directory and a FIFO can keep them out. The dated link below does the same for the JPG
        // patterns.
        QVERIFY(QFile::link(dir.filePath("PX_00001.PCX"), dir.filePath("PX_00005.PCX")));
        QVERIFY(QDir(dir.path()).mkdir("PX_00006.PCX"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("PX_00007.PCX")), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("PX_00002.JPG"), dir.filePath("PX_20261218-055500.JPG")));

        // The leftover entry shows that the listing replaces what the caller's list held and does
        // not add to it.
        QStringList names{"stale"};
        QString reason;
        QVERIFY2(listVideoPictures(dir.path(), pattern, &names, &reason), qPrintable(reason));
        QCOMPARE(names, expected);
    }

    void missingDirectoryIsAnError() {
        QStringList names;
        QString reason;
        QVERIFY(!listVideoPictures("/nonexistent/pictures", "*.JPG", &names, &reason));
        QVERIFY2(reason.contains("/nonexistent/pictures"), qPrintable(reason));
    }

    // A name standing for something other than a regular file is not read,
    // and a FIFO does not hold the reading up.
    void onlyRegularFilesRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link") << "link";
        QTest::newRow("directory") << "directory";
        QTest::newRow("fifo") << "fifo";
    }
    void onlyRegularFilesRead() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // The link's target is a perfectly readable picture, so a null result for the link means
        // the link itself was refused, not that decoding failed.
        write(flat(32, 24, qRgb(200, 10, 10)), dir.filePath("real.JPG"));
        const QString name = dir.filePath("PX_00001.JPG");
        if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("real.JPG"), name));
        else if (kind == "directory")
            QVERIFY(QDir(dir.path()).mkdir("PX_00001.JPG"));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(name), 0600), 0);
        QString reason;
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here: a
        // reader that opened it that way would hang the test at this call.
        QVERIFY(readVideoPicture(dir.path(), "PX_00001.JPG", &reason).isNull());
        QVERIFY(!reason.isEmpty());
        QVERIFY(!readVideoPicture(dir.path(), "real.JPG", &reason).isNull());
    }

    // Every type and depth the program writes is read back as written.
    void everyPictureTypeRead_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("indexed");
        for (const char *type : {"PCX", "BMP", "TGA", "PNG", "JPG"}) {
            QTest::newRow(qPrintable(QString("%1 24-bit").arg(type))) << type << false;
            // JPEG has no palette, so it gets no 8-bit row.
            if (QByteArray(type) != "JPG")
                QTest::newRow(qPrintable(QString("%1 8-bit").arg(type))) << type << true;
        }
    }
    void everyPictureTypeRead() {
        QFETCH(QString, type);
        QFETCH(bool, indexed);
        QTemporaryDir dir;
        // The odd width makes row padding matter: 161 pixels of 3 bytes are 483 bytes, which BMP
        // pads to 484. A reader that mistook the row length would shear the picture, and the pixel
        // comparison would show it.
        const QImage source =
            indexed ? test::indexedPicture(161, 121, 200) : test::noisyPicture(161, 121);
        const QString name = "PX_00001." + type;
        write(source, dir.filePath(name), type);
        QString reason;
        const QImage read = readVideoPicture(dir.path(), name, &reason);
        QVERIFY2(!read.isNull(), qPrintable(reason));
        QCOMPARE(read.size(), source.size());
        // JPEG is lossy: its picture is what an independent reader makes of it.
        const QImage expected = (type == "JPG" ? test::readBack(dir.filePath(name)) : source)
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage got = read.convertToFormat(QImage::Format_RGB32);
        // Exact even for JPEG, since the expected pixels are then decoded from the same file and
        // not taken from the source.
        const int tolerance = 0;
        // Steps of 7 and 5 sample 18 rows of 33 pixels, 594 in all, spread over the whole picture
        // without comparing every pixel.
        for (int y = 0; y < source.height(); y += 7) {
            for (int x = 0; x < source.width(); x += 5) {
                if (!near(got.pixel(x, y), expected.pixel(x, y), tolerance))
                    QFAIL(qPrintable(QString("pixel %1,%2: %3 against %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(got.pixel(x, y), 0, 16)
                                         .arg(expected.pixel(x, y), 0, 16)));
            }
        }
    }

    // The video GStreamer reads back: one frame a picture, the first
    // picture's size, and the frames' duration.
    void videoReadBack_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("fps");
        QTest::newRow("WebM VP9") << int(VideoFormat::WebmVp9) << 5;
        QTest::newRow("WebM VP8") << int(VideoFormat::WebmVp8) << 10;
        QTest::newRow("MP4 H.264") << int(VideoFormat::Mp4H264) << 4;
    }
    void videoReadBack() {
        QFETCH(int, format);
        QFETCH(int, fps);
        // An encoder may be absent from the machine, and its row is then skipped and not failed.
        if (!availableVideoFormats().contains(VideoFormat(format)))
            QSKIP("no H.264 encoder on this machine");
        QTemporaryDir dir;
        VideoJob job;
        job.directory = dir.path();
        const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 220, 30), qRgb(30, 30, 220)};
        // Neighbouring pictures differ in colour, red, green, blue and round again, so a dropped,
        // repeated or swapped frame shows up as a wrong colour at its index.
        for (int i = 0; i < 7; ++i) {
            job.pictures << QString("PX_%1.JPG").arg(i, 5, 10, QChar('0'));
            write(flat(96, 64, colours[i % 3]), dir.filePath(job.pictures.last()));
        }
        job.output = dir.filePath("video." + videoFormatExtension(VideoFormat(format)));
        job.format = VideoFormat(format);
        job.fps = fps;
        std::atomic<bool> cancelled{false};
        QList<int> seen;
        // Progress must come once per picture, counting from 1 up to the total. A failed QCOMPARE
        // in here leaves only the lambda, so the video is still made to its end.
        const VideoOutcome outcome = makeVideo(job, cancelled, [&](int done, int total) {
            QCOMPARE(total, 7);
            seen << done;
        });
        QVERIFY2(outcome.status == VideoOutcome::Status::Made, qPrintable(outcome.error));
        QCOMPARE(outcome.frames, 7);
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7}));

        const QList<QImage> frames = decodedFrames(job.output);
        QCOMPARE(frames.size(), 7);
        QCOMPARE(frames.first().size(), QSize(96, 64));
        // The tolerance of 40 absorbs lossy coding and colour conversion, yet cannot confuse two
        // of the colours, which lie 190 apart in two channels.
        for (int i = 0; i < 7; ++i)
            QVERIFY2(near(frames[i].pixel(48, 32), colours[i % 3], 40),
                     qPrintable(QString::number(i)));
        // Seven frames at 5 fps last 1.4 s. Half a frame of leeway, 0.1 s there, still catches a
        // video whose last frame has no duration, as it would read 1.2 s.
        const GstClockTime expected = gst_util_uint64_scale(7, GST_SECOND, fps);
        const GstClockTime duration = discoveredDuration(job.output);
        QVERIFY2(qAbs(qint64(duration) - qint64(expected)) <= qint64(GST_SECOND / fps / 2),
                 qPrintable(QString("duration %1 ns, expected %2 ns").arg(duration).arg(expected)));
        // Nothing but the pictures and the video.
        QCOMPARE(filesIn(dir.path()).size(), 8);
    }

    // A picture of another size or shape goes into the first one's frame,
    // its aspect kept, centred on black; an odd size is made even.
    void fittedIntoFrame_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("blackAt");
        QTest::addColumn<QPoint>("colourAt");
        // A blackAt of -1,-1 means that no bars are expected, and the check for black is passed
        // over.
        QTest::newRow("same size")
            << QSize(80, 60) << QSize(80, 60) << QPoint(-1, -1) << QPoint(0, 0);
        // A 30 x 60 picture already has the frame's height, so (80 - 30) / 2 = 25 columns stay
        // black on either side: x = 5 is bar and x = 40 is picture.
        QTest::newRow("taller: bars left and right")
            << QSize(30, 60) << QSize(80, 60) << QPoint(5, 30) << QPoint(40, 30);
        // 160 x 40 shrinks to 80 x 20, leaving 20 black rows above and below: y = 5 is bar and y =
        // 30 is picture.
        QTest::newRow("wider: bars above and below")
            << QSize(160, 40) << QSize(80, 60) << QPoint(40, 5) << QPoint(40, 30);
        // 320 x 240 scales to exactly 80 x 60, so even the last pixel at 79,59 must carry the
        // picture's colour.
        QTest::newRow("larger, same shape")
            << QSize(320, 240) << QSize(80, 60) << QPoint(-1, -1) << QPoint(79, 59);
    }
    void fittedIntoFrame() {
        QFETCH(QSize, picture);
        QFETCH(QSize, frame);
        QFETCH(QPoint, blackAt);
        QFETCH(QPoint, colourAt);
        const QImage fitted =
            fitIntoFrame(flat(picture.width(), picture.height(), qRgb(250, 200, 0)), frame);
        QCOMPARE(fitted.size(), frame);
        QCOMPARE(fitted.format(), QImage::Format_RGB32);
        if (blackAt.x() >= 0)
            QCOMPARE(fitted.pixel(blackAt), qRgb(0, 0, 0));
        QVERIFY(near(fitted.pixel(colourAt), qRgb(250, 200, 0), 8));
    }

    void evenFrameSizes() {
        // Odd sides are rounded down, 161 to 160, but never below 2: a side of 1 would otherwise
        // become 0.
        QCOMPARE(videoFrameSize(QSize(161, 121)), QSize(160, 120));
        QCOMPARE(videoFrameSize(QSize(1, 1)), QSize(2, 2));
        QCOMPARE(videoFrameSize(QSize(640, 480)), QSize(640, 480));
    }

    // Mixed sizes through the whole video: the frame is the first picture's
    // (made even); a taller picture has black bars at its sides; a picture
    // that cannot be read is left out and named.
    void mixedSizesAndUnreadablePictures() {
        QTemporaryDir dir;
        write(flat(101, 60, qRgb(230, 230, 230)), dir.filePath("PX_00001.PNG"), "PNG");
        write(flat(20, 60, qRgb(230, 230, 230)), dir.filePath("PX_00002.PCX"), "PCX");
        QFile broken(dir.filePath("PX_00003.JPG"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The first bytes are those of a real JPEG, so it takes an actual attempt at decoding to
        // find the picture unreadable.
        broken.write("\xFF\xD8\xFF not a JPEG at all");
        broken.close();
        // 400 x 240 has the 5:3 shape of the 100 x 60 frame, so it fills the frame without bars.
        write(flat(400, 240, qRgb(230, 230, 230)), dir.filePath("PX_00004.TGA"), "TGA");
        VideoJob job;
        job.directory = dir.path();
        job.pictures = QStringList{"PX_00001.PNG", "PX_00002.PCX", "PX_00003.JPG", "PX_00004.TGA"};
        job.output = dir.filePath("mixed.webm");
        job.format = VideoFormat::WebmVp8;
        std::atomic<bool> cancelled{false};
        const VideoOutcome outcome = makeVideo(job, cancelled);
        QVERIFY2(outcome.status == VideoOutcome::Status::Made, qPrintable(outcome.error));
        // Only pictures that went into the video are counted; the broken one appears in skipped,
        // as its name, a colon and the reason.
        QCOMPARE(outcome.frames, 3);
        QCOMPARE(outcome.skipped.size(), 1);
        QVERIFY(outcome.skipped.first().startsWith("PX_00003.JPG: "));
        QVERIFY(videoOutcomeText(job, outcome).contains("PX_00003.JPG"));
        const QList<QImage> frames = decodedFrames(job.output);
        QCOMPARE(frames.size(), 3);
        // The first picture's 101 x 60 becomes a frame of 100 x 60. The 20 x 60 picture then
        // covers columns 40 to 59, so x = 4 is black and x = 50 is picture. The skipped picture
        // leaves no gap: frames[2] is already PX_00004.TGA.
        QCOMPARE(frames[1].size(), QSize(100, 60));
        QVERIFY(near(frames[1].pixel(4, 30), qRgb(0, 0, 0), 40));
        QVERIFY(near(frames[1].pixel(50, 30), qRgb(230, 230, 230), 40));
        QVERIFY(near(frames[2].pixel(50, 30), qRgb(230, 230, 230), 40));
    }

    void noReadablePictureIsAFailure() {
        QTemporaryDir dir;
        QFile broken(dir.filePath("PX_00001.JPG"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("nothing");
        broken.close();
        // PX_00002.JPG is never created, so one picture fails to decode and the other is missing;
        // both count as skipped. The braces fill the job in field order (directory, pictures,
        // output) and leave the rest at its defaults.
        VideoJob job{dir.path(), {"PX_00001.JPG", "PX_00002.JPG"}, dir.filePath("v.webm")};
        std::atomic<bool> cancelled{false};
        const VideoOutcome outcome = makeVideo(job, cancelled);
        QCOMPARE(outcome.status, VideoOutcome::Status::Failed);
        QVERIFY2(outcome.error.contains("none of the 2 pictures"), qPrintable(outcome.error));
        QCOMPARE(outcome.skipped.size(), 2);
        QVERIFY(!QFile::exists(job.output));
    }

    // A cancelled video leaves nothing: not under its name, not hidden.
    void cancelLeavesNoFile() {
        QTemporaryDir dir;
        VideoJob job;
        job.directory = dir.path();
        for (int i = 0; i < 6; ++i) {
            job.pictures << QString("P%1.JPG").arg(i);
            write(flat(64, 48, qRgb(i * 40, 0, 0)), dir.filePath(job.pictures.last()));
        }
        job.output = dir.filePath("cancelled.webm");
        std::atomic<bool> cancelled{false};
        // Cancelling from the progress callback fixes the moment: three of the six pictures are
        // done, so the video is certainly begun and not finished.
        const VideoOutcome outcome = makeVideo(job, cancelled, [&](int done, int) {
            if (done == 3)
                cancelled = true;
        });
        QCOMPARE(outcome.status, VideoOutcome::Status::Cancelled);
        QCOMPARE(filesIn(dir.path()).size(), 6);
        QCOMPARE(videoOutcomeText(job, outcome), QString("Cancelled: no video was made."));
    }

    // On its own thread: progress comes, Cancel ends it, nothing is left.
    void makerOnItsThreadCancels() {
        QTemporaryDir dir;
        VideoJob job;
        job.directory = dir.path();
        // A picture may be named more than once, so one file serves for 200 frames, enough work
        // for the cancel to arrive while the video is still being made.
        for (int i = 0; i < 200; ++i)
            job.pictures << "P.JPG";
        write(test::noisyPicture(320, 240), dir.filePath("P.JPG"));
        job.output = dir.filePath("threaded.webm");
        job.format = VideoFormat::WebmVp9;
        VideoMaker maker;
        QSignalSpy progress(&maker, &VideoMaker::progress);
        QSignalSpy finished(&maker, &VideoMaker::finished);
        QVERIFY(maker.start(job));
        // A second start is refused while the first job runs.
        QVERIFY(!maker.start(job));
        // QTRY_VERIFY keeps the event loop turning, which signals coming from another thread need
        // to be delivered. Waiting for the first progress makes sure that cancel meets a job
        // already at work.
        QTRY_VERIFY(!progress.isEmpty());
        maker.cancel();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!maker.isRunning());
        const auto outcome = finished.first().first().value<VideoOutcome>();
        QCOMPARE(outcome.status, VideoOutcome::Status::Cancelled);
        QCOMPARE(filesIn(dir.path()), QStringList{"P.JPG"});
    }

    // An output that cannot be written: a clear error, and nothing left.
    void unwritableOutput_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("words");
        QTest::newRow("a directory stands at the name") << "taken.webm"
                                                        << "cannot be written";
        QTest::newRow("the directory is missing") << "missing/video.webm"
                                                  << "cannot be written";
    }
    void unwritableOutput() {
        QFETCH(QString, output);
        QFETCH(QString, words);
        QTemporaryDir dir;
        write(flat(64, 48, qRgb(0, 0, 200)), dir.filePath("P.JPG"));
        // The directory is not empty, so it cannot simply be replaced by a file or removed as an
        // empty one. It is made for both rows and therefore belongs to the listing taken next.
        QVERIFY(QDir(dir.path()).mkpath("taken.webm/inside"));
        const QStringList before = filesIn(dir.path());
        VideoJob job{dir.path(), {"P.JPG", "P.JPG"}, dir.filePath(output)};
        std::atomic<bool> cancelled{false};
        const VideoOutcome outcome = makeVideo(job, cancelled);
        QCOMPARE(outcome.status, VideoOutcome::Status::Failed);
        QVERIFY2(outcome.error.contains(words) && outcome.error.contains(dir.filePath(output)),
                 qPrintable(outcome.error));
        // Compared with the listing from before the attempt, so a leftover temporary file would
        // show, as would a missing directory created on the way.
        QCOMPARE(filesIn(dir.path()), before);
        QVERIFY(QFileInfo(dir.filePath("taken.webm")).isDir());
        QVERIFY(videoOutcomeText(job, outcome).startsWith("No video was made: "));
    }

    // A disk that fills up while the video is written: the writer's error,
    // no hang, and nothing left.
    void fullDisk() {
        QTemporaryDir dir;
        VideoJob job;
        job.directory = dir.path();
        for (int i = 0; i < 300; ++i)
            job.pictures << "P.BMP";
        // Noise hardly compresses, so 300 frames soon pass the limit. The BMP is written before
        // the limit is set because it is itself larger, some 225 KiB at 24 bits against 64 KiB.
        write(test::noisyPicture(320, 240), dir.filePath("P.BMP"), "BMP");
        job.output = dir.filePath("full.webm");
        job.format = VideoFormat::WebmVp8;
        std::atomic<bool> cancelled{false};
        VideoOutcome outcome;
        {
            // The inner block ends the limit before the checks run, while the outcome, declared
            // outside, outlives it. A write past the limit fails with EFBIG, whose text is the
            // "File too large" looked for below.
            test::FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isActive());
            outcome = makeVideo(job, cancelled);
        }
        QCOMPARE(outcome.status, VideoOutcome::Status::Failed);
        QVERIFY2(outcome.error.startsWith(job.output + " cannot be made: ") &&
                     outcome.error.contains("File too large"),
                 qPrintable(outcome.error));
        QCOMPARE(filesIn(dir.path()), QStringList{"P.BMP"});
    }

    void timeLeft_data() {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        // With nothing done there is no pace to reckon from, and with everything done nothing is
        // left; both give an empty text.
        QTest::newRow("nothing done yet") << qint64(0) << 0 << 10 << QString();
        QTest::newRow("all done") << qint64(5000) << 10 << 10 << QString();
        QTest::newRow("seconds") << qint64(1000) << 1 << 10 << "About 9 s left";
        // 2000 ms for 10 pictures is 200 ms each, and the 490 still to do take 98 s, which is 1
        // min 38 s.
        QTest::newRow("minutes") << qint64(2000) << 10 << 500 << "About 1 min 38 s left";
        // 999 pictures at 10 s are 9990 s, or 2 h 46 min 30 s. From an hour upwards the seconds
        // are dropped, not rounded up to 47 min.
        QTest::newRow("hours") << qint64(10000) << 1 << 1000 << "About 2 h 46 min left";
    }
    void timeLeft() {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(videoTimeLeftText(elapsedMs, done, total), text);
    }
};

// No window system is needed, as QImage works without one, but the application object is: the
// threaded test relies on its event loop.
QTEST_GUILESS_MAIN(TestVideoMaker)
#include "tst_video_maker.moc"
