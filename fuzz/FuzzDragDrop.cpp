// Every drag-and-drop block reader over untrusted bytes, straight and through both media.
#include "dragdrop/core/PIDLFormats.h"
#include "dragdrop/core/VirtualFileFormats.h"
#include "platform/ole/core/CodePages.h"
#include "platform/ole/core/Shell.h"

#include <cstdint>

namespace {

void readThroughMedia(dragdrop::TCustomSimpleClipboardFormat& format, const QByteArray& bytes)
{
    ole::StgMedium block;
    block.tymed = ole::TYMED_HGLOBAL;
    block.hGlobal = ole::HGlobal::FromBytes(bytes);
    format.ReadFromMedium(block);
    ole::StgMedium stream;
    stream.tymed = ole::TYMED_ISTREAM;
    stream.pstm = ole::CreateStreamOnHGlobal(ole::HGlobal::FromBytes(bytes));
    stream.pstm->Seek(0, ole::STREAM_SEEK_END, nullptr);
    format.ReadFromMedium(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const gui::ByteView view(bytes);
    volatile qsizetype sink = 0;

    dragdrop::TFileClipboardFormat files;
    readThroughMedia(files, bytes);
    sink = sink + files.Files().Count();

    dragdrop::TPIDLClipboardFormat pidls;
    readThroughMedia(pidls, bytes);
    for (int i = 0; i < pidls.Filenames().Count(); ++i)
        sink = sink + pidls.Filenames().Get(i).size();

    dragdrop::TCustomStringListClipboardFormat lines;
    readThroughMedia(lines, bytes);
    dragdrop::TPreferredDropEffectClipboardFormat dword;
    readThroughMedia(dword, bytes);
    dragdrop::TTargetCLSIDClipboardFormat clsid;
    readThroughMedia(clsid, bytes);
    dragdrop::TUnicodeTextClipboardFormat unicode;
    readThroughMedia(unicode, bytes);
    dragdrop::TAnsiTextClipboardFormat ansi;
    readThroughMedia(ansi, bytes);
    dragdrop::TAnsiFilenameMapClipboardFormat ansiMap;
    readThroughMedia(ansiMap, bytes);
    dragdrop::TUnicodeFilenameMapClipboardFormat wideMap;
    readThroughMedia(wideMap, bytes);

    dragdrop::TAnsiFileGroupDescriptorClipboardFormat ansiGroup;
    readThroughMedia(ansiGroup, bytes);
    dragdrop::TUnicodeFileGroupDescriptorClipboardFormat wideGroup;
    readThroughMedia(wideGroup, bytes);
    for (dragdrop::TFileGroupDescriptorCustomClipboardFormat* group :
         {static_cast<dragdrop::TFileGroupDescriptorCustomClipboardFormat*>(&ansiGroup),
          static_cast<dragdrop::TFileGroupDescriptorCustomClipboardFormat*>(&wideGroup)})
        for (int i = 0; i < group->Count(); ++i)
            sink = sink + group->GetFilename(i).size();

    sink = sink + ole::shell::SHGetPathFromIDList(view).size();
    sink = sink + ole::shell::ILGetSize(view).value_or(0);
    sink = sink + ole::cp::MultiByteToWideChar(932, bytes).size();
    sink = sink + dragdrop::MakeRTF(bytes, 1252).size();
    (void)sink;
    return 0;
}
