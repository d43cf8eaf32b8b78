#pragma once

// Short pauses for the cylinder driver, so that tests against the simulated
// cylinder line can check poll counts and whole sequences without sitting
// through the real pauses.

#include "TransformerExport.h"

namespace CylinderTest {

inline TransformerExport::Timing shortTiming()
{
    TransformerExport::Timing t;
    t.initSettleMs = 50;
    t.stateReplyWaitMs = 20;
    t.stateRetryMs = 20;
    t.positionRetryMs = 10;
    t.framedMoveReplyMs = 20;
    t.framedQueryReplyMs = 20;
    t.framedRetryMs = 10;
    return t;
}

}  // namespace CylinderTest
