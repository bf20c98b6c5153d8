#include "audiotags/WmaAttributes.h"

#include "platform/asf/Editor.h"
#include "platform/gui/core/Helpers.h"
#include "platform/gui/core/Result.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace audiotags {

namespace {

QString g_fileName;  // the file of the last load, used by the next save
bool g_loaded = false;  // whether that load succeeded: a save after a failed one would delete attributes
std::function<void(const QString&)> g_showMessage;

void showMessage(const QString& text)
{
    if (g_showMessage)
        g_showMessage(text);
}

[[noreturn]] void raiseMissing(const QString& fileName)
{
    throw gui::Exception(QStringLiteral("The file\r\n%1\r\ndoes'nt exists!").arg(fileName));
}

// The attributes written, in the order they are written, with their fields.
std::vector<std::pair<QString, QString>> writeOrder(const TTagsData& d)
{
    return {{QStringLiteral("WM/EncodedBy"), d.EncodedBy}, {QStringLiteral("WM/Genre"), d.Genre},
            {QStringLiteral("Author"), d.Author},          {QStringLiteral("WM/Composer"), d.Composer},
            {QStringLiteral("Title"), d.Title},            {QStringLiteral("WM/AlbumTitle"), d.AlbumTitle},
            {QStringLiteral("WM/Year"), d.Year},           {QStringLiteral("WM/TrackNumber"), d.TrackNumber},
            {QStringLiteral("WM/URL"), d.Url},             {QStringLiteral("Copyright"), d.Copyright},
            {QStringLiteral("Description"), d.Description}, {QStringLiteral("WM/Lyrics"), d.Lyrics}};
}

} // namespace

void SetWmaMessageHandler(std::function<void(const QString&)> handler)
{
    g_showMessage = std::move(handler);
}

bool LoadWmaAttributes(const QString& fileName, TTagsData& data)
{
    if (!QFileInfo::exists(fileName))
        return false;
    g_fileName = fileName;
    g_loaded = false;
    data = TTagsData{};
    asf::Editor editor;
    std::uint16_t count = 0;
    if (editor.open(fileName) != asf::kOk || editor.attributeCount(0, count) != asf::kOk) {
        showMessage(QStringLiteral("Could Not Load Tags!"));
        return false;
    }
    const std::vector<std::pair<const char*, QString*>> texts = {
        {"WM/ENCODEDBY", &data.EncodedBy}, {"WMFSDKVERSION", &data.SdkVersion}, {"WM/GENRE", &data.Genre},
        {"AUTHOR", &data.Author},          {"TITLE", &data.Title},              {"WM/ALBUMTITLE", &data.AlbumTitle},
        {"WM/COMPOSER", &data.Composer},   {"WM/URL", &data.Url},               {"WM/TRACKNUMBER", &data.TrackNumber},
        {"WM/YEAR", &data.Year},           {"COPYRIGHT", &data.Copyright},      {"DESCRIPTION", &data.Description},
        {"WM/LYRICS", &data.Lyrics}};
    QStringList taken;  // the first attribute of a name is the one shown
    std::uint64_t playHns = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        asf::Attribute a;
        if (editor.attributeByIndex(i, 0, a) != asf::kOk)
            continue;
        const QString name = a.name.toUpper();
        if (taken.contains(name))
            continue;
        bool used = false;
        for (const auto& [key, field] : texts) {
            if (name == QLatin1String(key) && (a.value.type == asf::Type::String || a.value.isNumeric())) {
                *field = a.value.text();
                used = true;
            }
        }
        if (name == QLatin1String("BITRATE") && a.value.type == asf::Type::DWord) {
            data.BitRateBps = static_cast<std::int32_t>(a.value.num);
            used = true;
        } else if (name == QLatin1String("FILESIZE") && a.value.type == asf::Type::QWord) {
            data.FileSizeBytes = static_cast<std::int64_t>(a.value.num);
            used = true;
        } else if (name == QLatin1String("ISVBR") && a.value.type == asf::Type::Bool) {
            data.IsVBR = a.value.num != 0;
            used = true;
        } else if (name == QLatin1String("DURATION") && a.value.type == asf::Type::QWord) {
            playHns = a.value.num;
            used = true;
        }
        if (used)
            taken << name;
    }
    // The header's play time less the preroll is the audio's length; size over bit rate
    // counts the header and the last packet's padding too, and serves only without it.
    if (playHns > 0)
        data.DurationSeconds = static_cast<std::int32_t>(gui::Round(static_cast<double>(playHns) / 1e7));
    else if (data.FileSizeBytes > 0 && data.BitRateBps > 0)
        data.DurationSeconds = static_cast<std::int32_t>(
            gui::Round(static_cast<double>(data.FileSizeBytes) * 8 / (data.BitRateBps / 1000.0) / 1000));
    editor.close();
    g_loaded = true;
    return true;
}

bool SaveWmaAttributes(const TTagsData& data)
{
    if (!QFileInfo::exists(g_fileName))
        raiseMissing(g_fileName);
    asf::Editor editor;
    asf::Status status = g_loaded ? editor.open(g_fileName) : asf::kFail;
    for (const auto& [name, value] : writeOrder(data)) {
        if (status != asf::kOk)
            break;
        std::vector<std::uint16_t> indices;
        status = editor.indicesOf(0, name, indices);
        if (status != asf::kOk)
            break;
        if (!indices.empty()) {
            asf::Attribute current;
            status = editor.attributeByIndex(indices.front(), 0, current);
            if (status != asf::kOk)
                break;
            if (value.isEmpty())
                status = editor.remove(0, indices.front());
            else if (current.value.type == asf::Type::String ? current.value.str != value : current.value.text() != value)
                status = editor.modify(0, indices.front(), asf::Value::string(value));
            // an unchanged value, numeric ones included, stays exactly as stored
        } else if (!value.isEmpty()) {
            std::uint16_t index = 0;
            status = editor.add(0, name, asf::Value::string(value), 0, index);
        }
    }
    if (status == asf::kOk)
        status = editor.flush();
    editor.close();
    if (status != asf::kOk) {
        showMessage(QStringLiteral("Could not save Tags ! (Check if the file is opened for other purpose.)"));
        return false;
    }
    return true;
}

} // namespace audiotags
