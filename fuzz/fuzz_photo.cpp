// The profile photo around Qt's decoder: a picked file's bytes become a 192 × 192 photo or
// none, and a stored photo text from a backup or the cloud copy becomes a picture or the
// initials. The bytes of a file within the limit are read whole, and a photo made is a PNG that
// decodes at its size. (Qt's decoders are not instrumented: the coverage is our own code's.)
#include "shared/display/image_tools.h"
#include "shared/profile/profile_avatar.h"
#include "support.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdint>

// Qt's picture plug-ins (an SVG with text, say) may need the application object the program
// has; the window system is offscreen.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_photo";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    // Our code treats a 200 MB picture as it treats a 16 MB one; filling the pixels of the large
    // ones under the sanitizer would take the run's time from the inputs that reach our code.
    QImageReader::setAllocationLimit(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = vorlek::fuzz::bytesOf(data, size);
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> read = vorlek::ui::readPhotoBytes(file);
    if (!read || *read != bytes) {
        vorlek::fuzz::fail();
    }
    if (const std::optional<QString> photo = vorlek::ui::squarePhotoBase64Now(*read)) {
        const QImage image = vorlek::ui::decodeProfilePhoto(*photo);
        const auto side = vorlek::ui::profilePhotoSide;
        if (image.size() != QSize(side, side)) {
            vorlek::fuzz::fail();
        }
    }
    vorlek::ui::decodeProfilePhoto(QString::fromLatin1(bytes));
    return 0;
}
