// Drive's answers, as the store reads them. The first byte picks the reader (a listing, a file,
// an upload, the status check, the Date header), the rest is the body. A reader gives its value
// or a CloudException only, and a file it reads, written back as Drive writes a file, reads
// the same; a Date it reads, written again, reads the same.
#include "core/errors.h"
#include "data/sync/drive_app_data_store.h"
#include "support.h"

#include <cstdint>

namespace {

using vorlek::CloudFile;
using vorlek::DriveAppDataStore;

void checkRoundTrip(const CloudFile &file)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = file.id.toStdString();
    object["modifiedTime"] = file.modifiedTime.toStdString();
    object["appProperties"] = {{"kind", "vorlek-profile"}, {"syncId", file.syncId.toStdString()},
        {"profileName", file.profileName.toStdString()}};
    if (DriveAppDataStore::parseFile(object) != file) {
        vorlek::fuzz::fail();
    }
}

void checkDate(const QString &text)
{
    vorlek::DateTime date;
    try {
        date = vorlek::parseHttpDate(text);
    } catch (const vorlek::FormatError &) {
        return;
    }
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = date.date();
    const QTime time = date.time();
    const QString again = QString::asprintf("Tue, %02d %s %04d %02d:%02d:%02d GMT", day.day(), months[day.month() - 1],
        day.year(), time.hour(), time.minute(), time.second());
    if (!date.isUtc() || vorlek::parseHttpDate(again) != date) {
        vorlek::fuzz::fail();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [choice, body] = vorlek::fuzz::splitChoice(data, size);
    const vorlek::HttpAnswer answer{200, body, std::nullopt};
    try {
        switch (choice % 5) {
        case 0:
            for (const CloudFile &file : DriveAppDataStore::readListAnswer(answer)) {
                checkRoundTrip(file);
            }
            break;
        case 1:
            if (const std::optional<CloudFile> file = DriveAppDataStore::readFileAnswer(answer)) {
                checkRoundTrip(*file);
            }
            break;
        case 2:
            checkRoundTrip(DriveAppDataStore::readUploadAnswer(answer));
            break;
        case 3: {
            // The status from the body's first two bytes; the body stays for the check's own look.
            const int status = body.size() >= 2 ? (uint8_t(body[0]) << 8 | uint8_t(body[1])) % 600 : 200;
            const vorlek::HttpAnswer checked = DriveAppDataStore::checkedAnswer(vorlek::HttpAnswer{status, body, std::nullopt});
            if (status < 200 || status > 299 || checked.body != body) {
                vorlek::fuzz::fail();
            }
            break;
        }
        default:
            checkDate(QString::fromLatin1(body));
            break;
        }
    } catch (const vorlek::CloudException &) {
    }
    return 0;
}
