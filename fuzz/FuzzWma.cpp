// WMA header reader under both profiles, and our ASF attribute editor: every attribute
// read, then a change flushed into the input file and read back.
#include "audiotags/WMAfile.h"
#include "fuzz/FuzzFile.h"
#include "platform/asf/Editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::inputFile(data, size);
    for (const audiotags::TReaderProfile profile : {audiotags::rpEditor, audiotags::rpRecorder}) {
        audiotags::TWMAfile w(profile);
        w.LoadStreamFile(path);
    }
    asf::Editor editor;
    if (editor.open(path) != asf::kOk)
        return 0;
    std::uint16_t count = 0;
    editor.attributeCount(0, count);
    for (std::uint16_t i = 0; i < count; ++i) {
        asf::Attribute a;
        editor.attributeByIndex(i, 0, a);
        (void)a.value.text();
    }
    std::uint16_t index = 0;
    if (editor.add(0, QStringLiteral("WM/Fuzz"), asf::Value::string(QStringLiteral("x")), 0, index) == asf::kOk &&
        editor.flush() == asf::kOk) {
        asf::Editor again;
        again.open(path);
    }
    return 0;
}
