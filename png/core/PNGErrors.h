#pragma once
// The errors a PNG picture raises, each with the text the user sees.
#include "platform/gui/core/Result.h"

namespace png
{

class EPNGInvalidFileHeader : public gui::Exception
{
public:
    EPNGInvalidFileHeader();
};
class EPngUnexpectedEnd : public gui::Exception
{
public:
    EPngUnexpectedEnd();
};
class EPNGIHDRNotFirst : public gui::Exception
{
public:
    EPNGIHDRNotFirst();
};
class EPNGUnknownCriticalChunk : public gui::Exception
{
public:
    EPNGUnknownCriticalChunk();
};
class EPngInvalidCRC : public gui::Exception
{
public:
    EPngInvalidCRC();
};
class EPngInvalidIHDR : public gui::Exception
{
public:
    EPngInvalidIHDR();
};
class EPNGSizeExceeds : public gui::Exception
{
public:
    EPNGSizeExceeds();
};
class EPNGUnknownCompression : public gui::Exception
{
public:
    EPNGUnknownCompression();
};
class EPNGUnknownInterlace : public gui::Exception
{
public:
    EPNGUnknownInterlace();
};
class EPNGInvalidPalette : public gui::Exception
{
public:
    EPNGInvalidPalette();
};
class EPNGMissingMultipleIDAT : public gui::Exception
{
public:
    EPNGMissingMultipleIDAT();
};
class EPNGZLIBError : public gui::Exception
{
public:
    explicit EPNGZLIBError(int result);
};
class EPNGNoImageData : public gui::Exception
{
public:
    EPNGNoImageData();
};
class EPNGHeaderNotPresent : public gui::Exception
{
public:
    EPNGHeaderNotPresent();
};
class EPNGOutMemory : public gui::Exception
{
public:
    EPNGOutMemory();
};
class EPNGInvalidNewSize : public gui::Exception
{
public:
    EPNGInvalidNewSize();
};
class EPngError : public gui::Exception
{
public:
    explicit EPngError(QString text);
};

// The two texts of EPngError.
QString EPngErrorChunksNotCompatible();
QString EPngErrorNoSuchPaletteEntry();

// zlib's result code as the decompression error shows it, e.g. "data error (-3)".
QString zlibResultText(int result);

} // namespace png
