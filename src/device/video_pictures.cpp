/*
 * Finds the pictures for a video and decodes them. Two functions build glob patterns from the
 * naming schemes, listVideoPictures() returns the regular files that match in name order, and
 * readVideoPicture() loads one file and decodes it. The decoder is chosen by the first bytes where
 * the format has a mark and by the name for Targa: Qt reads the common formats, a short-lived
 * GStreamer pipeline reads PCX and Targa. A null image means failure, with the cause in the
 * reason.
 */
#include "device/video_pictures.h"

#include "device/directory_file.h"
#include "device/gst_elements.h"
#include "device/gst_pointers.h"
#include "text/date_time_fields.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlo {

namespace {

int word(const QByteArray &bytes, int at) {
    // Little-endian: the bytes 0x80 0x02 give 640. The casts keep bytes above 0x7F from turning
    // negative. The caller makes sure that at + 1 lies within the data.
    return uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8);
}

bool looksLikePcx(const QByteArray &bytes) {
    // Asking for the full 128-byte header first also keeps the reads in pcxSize() within the data.
    return bytes.size() >= 128 && uchar(bytes[0]) == 0x0A && uchar(bytes[1]) <= 5 &&
           uchar(bytes[2]) == 1;
}

// The frame size a PCX or Targa header gives, which the libav decoders need
// in their caps before they see the data.
QSize pcxSize(const QByteArray &bytes) {
    // The header gives the first and last column and row, both included, hence the + 1: columns 0
    // to 639 are 640 wide. A last before the first gives a size below 1, which
    // decodeWithGStreamer() refuses.
    return QSize(word(bytes, 8) - word(bytes, 4) + 1, word(bytes, 10) - word(bytes, 6) + 1);
}

QSize targaSize(const QByteArray &bytes) {
    // Too short for a header: the invalid size returned here is refused by decodeWithGStreamer()
    // with a reason.
    if (bytes.size() < 18)
        return QSize();
    return QSize(word(bytes, 12), word(bytes, 14));
}

bool failed(QString *reason, const QString &why) {
    if (reason)
        *reason = why;
    return false;
}

// One picture through appsrc ! decoder ! videoconvert ! appsink, as 32-bit
// RGB.
QImage decodeWithGStreamer(const QByteArray &bytes, const char *mediaType, const char *decoder,
                           const QSize &size, QString *reason) {
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // The size comes straight from the file's header, so it is checked before it goes into the
    // caps.
    if (size.width() < 1 || size.height() < 1 || size.width() > 32767 || size.height() > 32767) {
        failed(reason, QStringLiteral("its header gives no usable size"));
        return QImage();
    }
    if (!hasGstElement(decoder)) {
        failed(reason, QStringLiteral("the GStreamer decoder %1 is missing (gstreamer1.0-libav)")
                           .arg(QLatin1String(decoder)));
        return QImage();
    }
    const QByteArray description =
        QByteArray("appsrc name=in ! ") + decoder +
        " ! videoconvert ! video/x-raw,format=BGRx ! appsink name=out sync=false";
    GError *error = nullptr;
    ElementPtr pipeline(gst_parse_launch(description.constData(), &error));
    if (error) {
        failed(reason, QString::fromUtf8(error->message));
        g_error_free(error);
        return QImage();
    }
    ElementPtr source(gst_bin_get_by_name(GST_BIN(pipeline.get()), "in"));
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    // These are the caps the decoder would otherwise get from a demuxer; a frame rate of 0/1
    // stands for no fixed rate, as suits a single picture.
    GstCaps *caps =
        gst_caps_new_simple(mediaType, "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT,
                            size.height(), "framerate", GST_TYPE_FRACTION, 0, 1, nullptr);
    gst_app_src_set_caps(GST_APP_SRC(source.get()), caps);
    gst_caps_unref(caps);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);

    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(bytes.size()), nullptr);
    gst_buffer_fill(buffer, 0, bytes.constData(), gsize(bytes.size()));
    GST_BUFFER_PTS(buffer) = 0;
    gst_app_src_push_buffer(GST_APP_SRC(source.get()), buffer);
    // With the end announced right after the only buffer, the decoder gives out its frame instead
    // of waiting for more data.
    gst_app_src_end_of_stream(GST_APP_SRC(source.get()));

    QImage image;
    // Null at the end of the stream without a frame, or after ten seconds, so a decoder that
    // delivers nothing cannot block the caller for good.
    SamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND));
    if (sample) {
        GstVideoInfo info;
        GstBuffer *frameBuffer = gst_sample_get_buffer(sample.get());
        GstMapInfo map;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())) &&
            gst_buffer_map(frameBuffer, &map, GST_MAP_READ)) {
            // The view only borrows the mapped memory, so it is copied before the unmap. The
            // stride is passed on because rows may be longer than width x 4 bytes.
            const QImage view(map.data, info.width, info.height, int(info.stride[0]),
                              QImage::Format_RGB32);
            image = view.copy();
            gst_buffer_unmap(frameBuffer, &map);
        }
    }
    if (image.isNull()) {
        QString why = QStringLiteral("GStreamer's %1 could not decode it").arg(decoder);
        // The bus is read before the pipeline goes to NULL, which discards messages still waiting
        // there.
        GstBus *bus = gst_element_get_bus(pipeline.get());
        MessagePtr message(gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR));
        gst_object_unref(bus);
        if (message)
            why += QStringLiteral(": ") + gstErrorText(message.get());
        failed(reason, why);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return image;
}

// The decoders' own warnings ("Corrupt JPEG data: premature end of data
// segment") name no file: while a picture is decoded, those of its thread
// are given its name.
thread_local const QString *pictureInDecoding = nullptr;
// The handler that was installed before ours; messages are passed on to it, with stderr as the
// fallback when there was none.
QtMessageHandler handlerBeforeNaming = nullptr;

void namePictureInMessage(QtMsgType type, const QMessageLogContext &context,
                          const QString &message) {
    const QString text =
        pictureInDecoding ? *pictureInDecoding + QStringLiteral(": ") + message : message;
    if (handlerBeforeNaming)
        handlerBeforeNaming(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Names the picture for as long as the object lives. It keeps a pointer to the name, not a copy,
// so the name must outlive it. The destructor clears the pointer rather than restoring an earlier
// one, so two of these must not be nested on a thread.
class PictureNamedInMessages {
public:
    explicit PictureNamedInMessages(const QString &name) {
        // The message handler belongs to the whole process and is installed once. A second
        // installation would make it its own predecessor, and a message would then call it without
        // end.
        static std::once_flag installed;
        std::call_once(installed,
                       [] { handlerBeforeNaming = qInstallMessageHandler(namePictureInMessage); });
        pictureInDecoding = &name;
    }
    ~PictureNamedInMessages() { pictureInDecoding = nullptr; }
    PictureNamedInMessages(const PictureNamedInMessages &) = delete;
    PictureNamedInMessages &operator=(const PictureNamedInMessages &) = delete;
};

QImage decodeWithQt(const QByteArray &bytes, const QByteArray &format, QString *reason) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // An empty format leaves it to the reader to recognise the type from the contents.
    QImageReader reader(&buffer, format);
    QImage image;
    if (!reader.read(&image))
        failed(reason, reader.errorString());
    return image;
}

} // namespace

// Exactly five digits: with "IMG_" and "jpg" the pattern takes IMG_00042.jpg but not IMG_42.jpg.
QString counterPicturePattern(const QString &prefix, const QString &extension) {
    // The prefix holds only capital letters and "_", which a glob takes as
    // themselves.
    return prefix + QStringLiteral("[0-9][0-9][0-9][0-9][0-9].") + extension;
}

QString dateTimePicturePattern(const QString &namePattern, const QString &extension) {
    // A field's text at one moment, its digits as "[0-9]", stands for its
    // text at any: the fields' widths are the names' own.
    static const QDateTime anyMoment(QDate(2000, 1, 1), QTime(0, 0));
    QString glob;
    // A field whose text at the sample moment is "2000" becomes "[0-9]" four times. Characters
    // with a meaning in globs get a backslash, so "a*b" matches only a literal star. A "%" at the
    // very end stands for itself.
    for (int i = 0; i < namePattern.size(); ++i) {
        const QChar c = namePattern[i];
        if (c == QLatin1Char('%') && i + 1 < namePattern.size()) {
            const QString field = dateTimeField(namePattern[i + 1], anyMoment);
            // A letter that is no field is refused by the naming; matched as
            // written.
            if (!field.isEmpty()) {
                ++i;
                for (const QChar f : field)
                    glob += f.isDigit() ? QStringLiteral("[0-9]") : QString(f);
                continue;
            }
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            glob += QLatin1Char('_'); // as the names have it
        else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') ||
                 c == QLatin1Char('\\'))
            glob += QLatin1Char('\\') + c;
        else
            glob += c;
    }
    // The star allows for anything, or nothing, between the pattern and the extension: "door*.jpg"
    // takes door.jpg as well as door-2.jpg.
    return glob + QStringLiteral("*.") + extension;
}

bool listVideoPictures(const QString &directory, const QString &pattern, QStringList *names,
                       QString *reason) {
    names->clear();
    const int directoryFd = openDirectory(directory, nullptr);
    if (directoryFd < 0)
        return failed(reason,
                      QStringLiteral("%1 cannot be read: %2")
                          .arg(QDir::toNativeSeparators(directory), directoryOpenError(errno)));
    FileDescriptor directoryHeld(directoryFd);
    // closedir() closes the descriptor it was given, so the listing gets a duplicate and
    // directoryFd stays usable for fstatat() and for directoryHeld.
    DIR *listing = ::fdopendir(::dup(directoryFd));
    if (!listing)
        return failed(reason,
                      QStringLiteral("%1 cannot be read: %2")
                          .arg(QDir::toNativeSeparators(directory), qt_error_string(errno)));
    const QByteArray glob = QFile::encodeName(pattern);
    QList<QByteArray> found;
    while (const dirent *entry = ::readdir(listing)) {
        // FNM_PERIOD: "*" never takes a hidden file.
        if (::fnmatch(glob.constData(), entry->d_name, FNM_PERIOD) != 0)
            continue;
        struct stat status {};
        // Looked up relative to the open directory, so a renamed path cannot lead elsewhere
        // midway. Symbolic links, directories and entries that have vanished since are passed over
        // without an error.
        if (::fstatat(directoryFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        found << QByteArray(entry->d_name);
    }
    ::closedir(listing);
    // readdir() gives no order. Comparing bytes puts 00009 before 00010, so zero-padded numbers
    // come in counting order whatever the locale.
    std::sort(found.begin(), found.end());
    for (const QByteArray &name : found)
        names->append(QFile::decodeName(name));
    return true;
}

QImage decodePicture(const QByteArray &bytes, const QString &name, QString *reason) {
    // The marks are tested before the name, so a PNG called x.tga is still read as PNG.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return decodeWithQt(bytes, "jpeg", reason);
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return decodeWithQt(bytes, "png", reason);
    if (bytes.startsWith("BM"))
        return decodeWithQt(bytes, "bmp", reason);
    if (looksLikePcx(bytes))
        return decodeWithGStreamer(bytes, "image/x-pcx", "avdec_pcx", pcxSize(bytes), reason);
    // Targa has no mark at its start: its name says it.
    if (name.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive))
        return decodeWithGStreamer(bytes, "image/x-tga", "avdec_targa", targaSize(bytes), reason);
    // Anything else Qt can read (GIF, WebP ...).
    QImage image = decodeWithQt(bytes, QByteArray(), nullptr);
    if (image.isNull())
        failed(reason, QStringLiteral("it is not a picture of a known type"));
    return image;
}

QImage readVideoPicture(const QString &directory, const QString &name, QString *reason) {
    QByteArray bytes;
    const OpenOutcome outcome =
        readSmallRegularFile(QDir(directory).filePath(name), kLargestVideoPicture, &bytes, reason);
    if (outcome != OpenOutcome::Opened)
        return QImage();
    // Stays alive until decodePicture() has returned, so that warnings given while decoding carry
    // the file's name.
    const PictureNamedInMessages named(name);
    return decodePicture(bytes, name, reason);
}

} // namespace pixlo
