#include "OneStepCommonFunc.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "MachineIo.h"

namespace {

// The lift stroke that raises a table's wafer for the robot, by wafer kind;
// false for a kind that has none.
bool LiftStroke(int kind, double *stroke)
{
    if (kind == WAFER_KIND_RING) {
        *stroke = TRANSFORMER_RING_POS;
        return true;
    }
    if (kind == WAFER_KIND_BARE) {
        *stroke = TRANSFORMER_BARE_POS;
        return true;
    }
    return false;
}

}  // namespace

OneStepCommonFunc *OneStepCommonFunc::getInstance()
{
    // Created once even when several threads make the first call together.
    static OneStepCommonFunc *const instance = new OneStepCommonFunc();
    return instance;
}

OneStepCommonFunc::OneStepCommonFunc(QObject *parent) : QObject(parent) {}

OneStepCommonFunc::~OneStepCommonFunc() = default;

bool OneStepCommonFunc::MovePTToLoadPos(int kind)
{
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    const ConfigValues config = GlobalDataCenter::getInstance()->m_readConfigFile.GetConfig();
    if (!hub->m_gugaoCardManage.AbsMove(AXIS_X, config.loadPosX)
        || !hub->m_gugaoCardManage.AbsMove(AXIS_Y, config.loadPosY))
        return false;
    // The vacuum's result is not consulted; the table moves only with a
    // driver, so the output exists here.
    MachineIo::WriteOutput(DO_PT_VACUUM, 0);
    double stroke = 0.0;
    if (!LiftStroke(kind, &stroke))
        return true;
    return hub->m_transformerExport.TransformerAbsMove(TransformerExport::ZazozarevPT, stroke);
}

bool OneStepCommonFunc::MoveSaparateToLoadPos(int kind)
{
    // Without a driver the vacuum cannot be released, and lifting a wafer
    // the table still holds would tear it.
    if (!MachineIo::HasDriver())
        return false;
    MachineIo::WriteOutput(DO_SAPARATE_PT_VACUUM, 0);
    double stroke = 0.0;
    if (!LiftStroke(kind, &stroke))
        return false;
    return GlobalObjCenter::getInstance()->m_transformerExport.TransformerAbsMove(TransformerExport::SaparatePT,
                                                                                  stroke);
}
