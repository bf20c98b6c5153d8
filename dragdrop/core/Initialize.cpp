#include "dragdrop/core/Initialize.h"

#include "dragdrop/core/FileFormats.h"
#include "dragdrop/core/Formats.h"
#include "dragdrop/core/PIDLFormats.h"
#include "dragdrop/core/TextFormats.h"

namespace dragdrop {

namespace {
int gUnitCount = 0;
bool gOleInitialized = false;
}  // namespace

void initialize()
{
    if (gUnitCount++ != 0)
        return;
    ResetRegistry();
    RegisterFormatsUnit();
    gOleInitialized = ole::SUCCEEDED(ole::OleInitialize());
    RegisterTextUnit();
    RegisterPIDLUnit();
    RegisterFileUnit();
}

void shutdown()
{
    if (gUnitCount == 0 || --gUnitCount != 0)
        return;
    ShutdownRegistry();
    if (gOleInitialized)
        ole::OleUninitialize();
    gOleInitialized = false;
}

}  // namespace dragdrop
