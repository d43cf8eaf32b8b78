#include "OneStepCommonFunc.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "CassMappingManage.h"
#include "CleanToCassManage.h"
#include "CommandSequence.h"
#include "MachineIo.h"
#include "PtToSaparateManage.h"
#include "SaparateToCleanManage.h"
#include "SaparateWorkManage.h"

#include <vector>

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

// A wafer the one-key return has to bring back: where it is and the slot
// its position is recorded under (none for the finder and the ring station,
// which the database does not know).
struct FoundWafer {
    int position;
    int slot;
};

// The slot on the alignment station that the one-key return's alignment
// commands name.
constexpr int kAlignSlot = 1;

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

bool OneStepCommonFunc::JelToAlign(int kind, int station, int slot)
{
    return CommandSequence().Type(CMD_JEL_TO_ALIGN).Kind(kind).Station(station).Slot(slot).ExecuteNow();
}

bool OneStepCommonFunc::DoAlign(int kind)
{
    return CommandSequence().Type(CMD_DO_ALIGN).Kind(kind).ExecuteNow();
}

bool OneStepCommonFunc::AlignToJel(int kind, int station, int slot)
{
    return CommandSequence().Type(CMD_ALIGN_TO_JEL).Kind(kind).Station(station).Slot(slot).ExecuteNow();
}

bool OneStepCommonFunc::CheckSaparateBeforeReturn()
{
    const std::vector<WaferAttr> rows = GlobalObjCenter::getInstance()->m_databaseManage.GetWaferPos();
    if (MachineIo::ReadAnalog(ANALOG_CH_1) <= SAPARATE_PRESSURE_CHECK)
        return true;
    SaparateWorkManage separation;
    for (const WaferAttr &row : rows) {
        if (row.waferPos != POS_SAPARATE_PT)
            continue;
        if (!separation.MoveToPutGlass() || !separation.PutGlass(row.slot))
            return false;
    }
    return true;
}

int OneStepCommonFunc::ReturnAllWafer()
{
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();

    std::vector<FoundWafer> found;
    if (hub->m_jelRobotExportManage.CheckFinderExistWafer())
        found.push_back({POS_ALIGN_BARE, kNoCassSlot});
    else if (MachineIo::ReadInput(DI_ALIGN_RING_WAFER) == 1)
        found.push_back({POS_ALIGN_RING, kNoCassSlot});
    for (const WaferAttr &row : hub->m_databaseManage.GetWaferPos()) {
        if (row.waferPos == POS_ZAZOZAREV_PT || row.waferPos == POS_SAPARATE_PT
            || row.waferPos == POS_CLEAN_PT)
            found.push_back({row.waferPos, row.slot});
    }

    // Every wafer goes back as the kind the cassette sensors show now.
    const int kind = CassMappingManage().GetWaferType();
    const int alignStation = AlignStationOfWaferKind(kind);

    if (found.empty())
        return RETURN_NO_WAFER;
    if (!CheckSaparateBeforeReturn())
        return RETURN_ERROR;

    // The mapping's result is not consulted: a failed one leaves the map
    // empty, which shows no free slot.
    std::vector<char> map;
    hub->m_jelRobotExportManage.MappingCass(POS_CASS_3, map);
    std::vector<int> freeSlots;
    if (map.size() <= static_cast<std::size_t>(CASS_SLOT_COUNT)) {
        for (std::size_t i = 0; i < map.size(); ++i) {
            if (map[i] == 0)
                freeSlots.push_back(static_cast<int>(i) + 1);
        }
    }
    if (freeSlots.empty())
        return RETURN_NO_EMPTY_SLOT;

    std::size_t nextFree = 0;
    for (const FoundWafer &wafer : found) {
        if (nextFree == freeSlots.size())
            return RETURN_SLOT_NOT_ENOUGH;
        const int target = freeSlots[nextFree++];

        // A wafer on a table first goes onto the robot and through the
        // alignment station, as one on the finder already has.
        bool onRobot = true;
        switch (wafer.position) {
        case POS_ZAZOZAREV_PT: {
            PtToSaparateManage table;
            onRobot = table.ZazozarevPTPrepare(kind, wafer.slot) && table.PtToJel(kind, wafer.slot);
            break;
        }
        case POS_SAPARATE_PT: {
            SaparateToCleanManage table;
            onRobot = table.SaparatePTPrepare(kind, wafer.slot) && table.SaparateToJel(kind, wafer.slot);
            break;
        }
        case POS_CLEAN_PT: {
            CleanToCassManage table;
            onRobot = table.CleanPTPrepare(kind, wafer.slot) && table.CleanToJel(kind, wafer.slot);
            break;
        }
        default:
            break;
        }
        if (!onRobot)
            return RETURN_ERROR;
        const bool fromTable = wafer.position != POS_ALIGN_RING && wafer.position != POS_ALIGN_BARE;
        if (fromTable && !JelToAlign(kind, alignStation, kAlignSlot))
            return RETURN_ERROR;
        if (!DoAlign(kind) || !AlignToJel(kind, alignStation, kAlignSlot))
            return RETURN_ERROR;
        // A direct robot call: no log line and no position record.
        if (!hub->m_jelRobotExportManage.TakeWafer(static_cast<JudgeCassMappingType>(kind), POS_CASS_3,
                                                   target, ePutWafer))
            return RETURN_ERROR;
    }
    return RETURN_OK;
}
