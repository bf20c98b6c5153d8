#include "dragdrop/DropFileTarget.h"

namespace dragdrop {

TDropFileTarget::TDropFileTarget(gui::Component* AOwner, gui::Clock& clock)
    : TCustomDropMultiTarget(AOwner, clock), FFileFormat(AddDataFormat<TFileDataFormat>()),
      FFileMapFormat(AddDataFormat<TFileMapDataFormat>())
{
    SetOptimizedMove(true);
}

TDropFileTarget::~TDropFileTarget()
{
    WaitForTransfer();
}

std::uint32_t TDropFileTarget::ReadPreferredEffect()
{
    const std::uint32_t effect = TCustomDropMultiTarget::ReadPreferredEffect();
    return effect != DROPEFFECT_NONE ? effect : DROPEFFECT_COPY;
}

}  // namespace dragdrop
