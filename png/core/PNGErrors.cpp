#include "png/core/PNGErrors.h"

namespace png
{

EPNGInvalidFileHeader::EPNGInvalidFileHeader()
    : Exception(QStringLiteral("The file being readed is not a valid \"Portable Network Graphics\" image because it "
                               "contains an invalid header. This file may be corruped, try obtaining it again."))
{
}

EPngUnexpectedEnd::EPngUnexpectedEnd()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image is invalid because the decoder found an "
                               "unexpected end of the file."))
{
}

EPNGIHDRNotFirst::EPNGIHDRNotFirst()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n"
                               "(IHDR chunk is not the first)"))
{
}

EPNGUnknownCriticalChunk::EPNGUnknownCriticalChunk()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image contains an unknown critical part which "
                               "could not be decoded."))
{
}

EPngInvalidCRC::EPngInvalidCRC()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image is not valid because it contains invalid "
                               "pieces of data (crc error)"))
{
}

EPngInvalidIHDR::EPngInvalidIHDR()
    : Exception(QStringLiteral("The \"Portable Network Graphics\" image could not be loaded because one of its main "
                               "piece of data (ihdr) might be corrupted"))
{
}

EPNGSizeExceeds::EPNGSizeExceeds()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image is not supported because either it's width "
                               "or height exceeds the maximum size, which is 65535 pixels length."))
{
}

EPNGUnknownCompression::EPNGUnknownCompression()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image is encoded with an unknown compression "
                               "scheme which could not be decoded."))
{
}

EPNGUnknownInterlace::EPNGUnknownInterlace()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image uses an unknown interlace scheme which "
                               "could not be decoded."))
{
}

EPNGInvalidPalette::EPNGInvalidPalette()
    : Exception(QStringLiteral("The \"Portable Network Graphics\" image contains an invalid palette."))
{
}

EPNGMissingMultipleIDAT::EPNGMissingMultipleIDAT()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image is invalid because it has missing image "
                               "parts."))
{
}

EPNGZLIBError::EPNGZLIBError(int result)
    : Exception(QStringLiteral("Could not decompress the image because it contains invalid compressed data.\r\n"
                               " Description: ") +
                zlibResultText(result))
{
}

EPNGNoImageData::EPNGNoImageData()
    : Exception(QStringLiteral("This \"Portable Network Graphics\" image contains no data."))
{
}

EPNGHeaderNotPresent::EPNGHeaderNotPresent()
    : Exception(QStringLiteral("This operation is not valid because the current image contains no valid header."))
{
}

EPNGOutMemory::EPNGOutMemory()
    : Exception(QStringLiteral("Some operation could not be performed because the system is out of resources. "
                               "Close some windows and try again."))
{
}

EPNGInvalidNewSize::EPNGInvalidNewSize()
    : Exception(QStringLiteral("The new size provided for image resizing is invalid."))
{
}

EPngError::EPngError(QString text) : Exception(std::move(text)) {}

QString EPngErrorChunksNotCompatible()
{
    return QStringLiteral("The chunks must be compatible to be assigned.");
}

QString EPngErrorNoSuchPaletteEntry()
{
    return QStringLiteral("There is no such palette entry.");
}

QString zlibResultText(int result)
{
    switch (result) {
    case -6:
        return QStringLiteral("incompatible version (-6)");
    case -5:
        return QStringLiteral("buffer error (-5)");
    case -4:
        return QStringLiteral("insufficient memory (-4)");
    case -3:
        return QStringLiteral("data error (-3)");
    case -2:
        return QStringLiteral("stream error (-2)");
    case -1:
        return QStringLiteral("file error (-1)");
    case 0:
        return QStringLiteral("(0)");
    case 1:
        return QStringLiteral("stream end (1)");
    case 2:
        return QStringLiteral("need dictionary (2)");
    default:
        return QStringLiteral("(%1)").arg(result);
    }
}

} // namespace png
