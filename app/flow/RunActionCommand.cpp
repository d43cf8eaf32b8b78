#include "RunActionCommand.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "MachineIo.h"
#include "OneStepCommonFunc.h"

#include "Dbxy2.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Fixed values of the ring-wafer alignment station.
constexpr double kPushPinOpenPos = 0.0;
constexpr double kRegularOpenPos = 300.0;
constexpr double kPushPinAlignPos = 200.0;
// Least x offset with which the vision system counts as having found the wafer.
constexpr double kVisionMinX = 0.1;
// The camera scale is given per thousand pixels.
constexpr double kPixelScaleDivisor = 1000.0;
// Speed of the force-limited pull of the separation head.
constexpr double kPullSpeed = 100.0;
// Farthest the separation head may stand from its safe height for the
// paper step and the move over the table.
constexpr double kZSafeTolerance = 0.1;

GlobalObjCenter *Hub()
{
    return GlobalObjCenter::getInstance();
}

void Log(QtLoggerManage::QtLogType type, const QString &text)
{
    Hub()->m_qtLoggerManage.AddLog(type, text.toUtf8().toStdString());
}

void Log(QtLoggerManage::QtLogType type, const QString &label, const QString &value)
{
    Hub()->m_qtLoggerManage.AddLog(type, label.toUtf8().toStdString(), value.toUtf8().toStdString());
}

QString Num(double value)
{
    return QString::number(value);
}

QString Num(int value)
{
    return QString::number(value);
}

bool Move(int axis, double position)
{
    return Hub()->m_gugaoCardManage.AbsMove(axis, position);
}

bool Cylinder(TransformerExport::TransformerPos pos, double stroke)
{
    return Hub()->m_transformerExport.TransformerAbsMove(pos, stroke);
}

bool OutputOn(int bit)
{
    return MachineIo::WriteOutput(static_cast<uint16_t>(bit), 1) == 0;
}

bool OutputOff(int bit)
{
    return MachineIo::WriteOutput(static_cast<uint16_t>(bit), 0) == 0;
}

// The robot commands: where the robot goes, with which slot, whether it
// puts or takes, and where the wafer is once the robot reported success.
constexpr int kBuilderStation = -1;  // the command's m_stationPos
constexpr int kCommandSlot = -1;     // the command's m_cassSlot
constexpr int kOnRobot = -1;         // POS_JEL_RING or POS_JEL_BARE by wafer kind

struct RobotCommand {
    int type;
    int station;
    int slot;
    bool put;
    int movedTo;
};

const RobotCommand kRobotCommands[] = {
    {CMD_CASS_TO_JEL, kBuilderStation, kCommandSlot, false, kOnRobot},
    {CMD_ALIGN_TO_JEL, kBuilderStation, kCommandSlot, false, kOnRobot},
    {CMD_JEL_TO_PT, kBuilderStation, kCommandSlot, true, POS_ZAZOZAREV_PT},
    {CMD_PT_TO_JEL, POS_ZAZOZAREV_PT, 1, false, kOnRobot},
    {CMD_JEL_TO_SAPARATE, POS_SAPARATE_PT, 1, true, POS_SAPARATE_PT},
    {CMD_SAPARATE_TO_JEL, POS_SAPARATE_PT, 1, false, kOnRobot},
    {CMD_JEL_TO_CLEAN, POS_CLEAN_PT, 1, true, POS_CLEAN_PT},
    {CMD_CLEAN_TO_JEL, POS_CLEAN_PT, 1, false, kOnRobot},
    {CMD_JEL_TO_CASS, POS_CASS_1, kCommandSlot, true, POS_CASS_3},
};

const RobotCommand *FindRobotCommand(int type)
{
    for (const RobotCommand &command : kRobotCommands) {
        if (command.type == type)
            return &command;
    }
    return nullptr;
}

// Position recorded for a wafer the robot has just taken.
int PosOnRobot(int kind)
{
    if (kind == WAFER_KIND_RING)
        return POS_JEL_RING;
    if (kind == WAFER_KIND_BARE)
        return POS_JEL_BARE;
    return POS_NOT_SET;
}

// Glass-stack heights for a cassette slot: each slot's glass lies at its own level.
double PutGlassPrevAbsDis(const SaparatePos &pos, const RecipeAttr &recipe, int slot)
{
    return pos.glassAxisZInitPos - slot * recipe.glassThickness;
}

double PutGlassNextAbsDis(const SaparatePos &pos, const RecipeAttr &recipe, int slot)
{
    return pos.glassAxisZInitPos - (slot + 1) * recipe.glassThickness;
}

ConfigValues Config()
{
    return GlobalDataCenter::getInstance()->m_readConfigFile.GetConfig();
}

RecipeAttr StationRecipe()
{
    return GlobalDataCenter::getInstance()->GetStationRecipe();
}

}  // namespace

RunActionCommand::RunActionCommand()
    : m_commandType(-1),
      m_cassType(-1),
      m_stationPos(-1),
      m_cassSlot(-1),
      m_Recipe(nullptr),
      m_transformerPosList{TransformerExport::LeftTop, TransformerExport::RightTop,
                           TransformerExport::LeftBottom, TransformerExport::RightBottom},
      m_vacuumIoList{DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_4},
      m_headWithdrawn(false)
{
}

bool RunActionCommand::HeadWithdrawn() const
{
    return m_headWithdrawn;
}

const std::vector<double RecipeAttr::*> &RunActionCommand::MarkTimeFields()
{
    static const std::vector<double RecipeAttr::*> fields = {
        &RecipeAttr::openFrontDelay, &RecipeAttr::openBackDelay, &RecipeAttr::closeFrontDelay,
        &RecipeAttr::closeBackDelay, &RecipeAttr::drTime};
    return fields;
}

bool RunActionCommand::FitsMarkTime(double value)
{
    if (!std::isfinite(value))
        return false;
    const double whole = std::trunc(value);
    return whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max();
}

bool RunActionCommand::ExecuteCommand()
{
    QString text = QStringLiteral("ExecuteCommand: m_cassSlot:") + Num(m_cassSlot)
        + QStringLiteral(" ,m_cassType:") + Num(m_cassType);
    // Says what this execution left behind, not an earlier one.
    m_headWithdrawn = false;
    if (!GlobalDataCenter::getInstance()->m_isRunEnable)
        return false;

    bool result = false;
    // Where the wafer is once the body succeeded; POS_NOT_SET for bodies
    // that do not move it.
    int movedTo = POS_NOT_SET;
    if (const RobotCommand *robot = FindRobotCommand(m_commandType)) {
        const int station = robot->station == kBuilderStation ? m_stationPos : robot->station;
        const int slot = robot->slot == kCommandSlot ? m_cassSlot : robot->slot;
        result = RobotMove(station, slot, robot->put);
        movedTo = robot->movedTo == kOnRobot ? PosOnRobot(m_cassType) : robot->movedTo;
    }
    switch (m_commandType) {
    case CMD_JEL_TO_ALIGN:
        result = JelToAlign();
        movedTo = m_cassType == WAFER_KIND_RING ? POS_ALIGN_RING
            : m_cassType == WAFER_KIND_BARE    ? POS_ALIGN_BARE
                                               : POS_NOT_SET;
        break;
    case CMD_DO_ALIGN:
        result = DoAlign();
        break;
    case CMD_PT_TO_LOAD_POS:
        result = OneStepCommonFunc::getInstance()->MovePTToLoadPos(m_cassType);
        break;
    case CMD_PT_PREPARE:
        result = MoveToCameraPos();
        break;
    case CMD_MOVE_TO_LASER:
        result = MoveToLaserCenter();
        break;
    case CMD_START_ZAZOZAREV:
        Log(QtLoggerManage::LOG_DATA, QStringLiteral("m_Recipe"), m_Recipe.PPID);
        result = LaserZazozarev();
        break;
    case CMD_PREV_SAPARATE_LOAD:
        result = OneStepCommonFunc::getInstance()->MoveSaparateToLoadPos(m_cassType);
        break;
    case CMD_NEXT_SAPARATE_LOAD:
        result = NextSaparateLoad();
        break;
    case CMD_TAKE_PAPER:
        // Three outcomes do not fit a bool: the paper step runs only through
        // ExecuteTakePaperCommand.
        break;
    case CMD_MOVE_TO_SAPARATE_PT:
        result = MoveToSaparatePt();
        break;
    case CMD_TOGETHER_SAPARATE:
        result = FourTFSaparate();
        break;
    case CMD_MOVE_TO_PUT_GLASS:
        result = MoveToPutGlass();
        break;
    case CMD_PUT_GLASS:
        result = PutGlass(m_cassSlot);
        break;
    case CMD_FAIL_RETURN_CASS:
        result = ReturnRightCassAfterSaparateIsFail(m_cassType);
        break;
    case CMD_CLEAN_PT_PREPARE:
        // The cleaning table needs no preparation; the sequences that hold
        // this step must go on to reach the cleaning table and the cassette.
        result = true;
        break;
    default:
        // The robot commands above, and types outside the table, which run
        // nothing.
        break;
    }

    int recorded = POS_NOT_SET;
    if (result && movedTo != POS_NOT_SET) {
        // Only a move the robot reported done changes the wafer's record.
        recorded = movedTo;
        Hub()->m_databaseManage.SetWaferPos(WaferAttr{m_cassSlot, recorded, m_cassType, 0});
    }
    text += QStringLiteral(" ,waferCurPos:") + Num(recorded) + QStringLiteral(" ,m_commandType:")
        + Num(m_commandType) + (result ? QStringLiteral(" is success") : QStringLiteral(" is error"));
    Log(QtLoggerManage::LOG_INFO, text);
    return result;
}

int RunActionCommand::ExecuteTakePaperCommand()
{
    m_headWithdrawn = false;
    if (!GlobalDataCenter::getInstance()->m_isRunEnable)
        return SAPARATE_STEP_FAILED;
    if (m_commandType != CMD_TAKE_PAPER)
        return SAPARATE_NOT_PAPER_CMD;
    return TakePaper(m_cassSlot);
}

bool RunActionCommand::RobotMove(int station, int slot, bool put)
{
    return Hub()->m_jelRobotExportManage.TakeWafer(static_cast<JudgeCassMappingType>(m_cassType),
                                                   station, slot, put ? ePutWafer : eTakeWafer);
}

bool RunActionCommand::NextSaparateLoad()
{
    // The vacuum's result is not consulted, but without a driver there is
    // no output at all and the table must not lower an unheld wafer.
    if (!MachineIo::HasDriver())
        return false;
    OutputOn(DO_SAPARATE_PT_VACUUM);
    return Cylinder(TransformerExport::SaparatePT, 0.0);
}

// ---- laser, vision and aligner -------------------------------------------

bool RunActionCommand::JelToAlign()
{
    m_stationPos = AlignStationOfWaferKind(m_cassType);
    if (m_cassType == WAFER_KIND_BARE) {
        if (!Hub()->m_gaZManageExport.MoveToPreparePos())
            return false;
    } else if (m_cassType == WAFER_KIND_RING) {
        if (!Move(AXIS_PUSH_PIN, kPushPinOpenPos) || !Move(AXIS_REGULAR, kRegularOpenPos)
            || !OutputOff(DO_ALIGN_RING))
            return false;
    }
    return RobotMove(m_stationPos, m_cassSlot, true);
}

bool RunActionCommand::DoAlign()
{
    if (m_cassType == WAFER_KIND_BARE)
        return Hub()->m_gaZManageExport.DOAlign();
    if (m_cassType == WAFER_KIND_RING)
        return Move(AXIS_PUSH_PIN, kPushPinAlignPos) && OutputOn(DO_ALIGN_RING)
            && Move(AXIS_PUSH_PIN, kPushPinOpenPos);
    return false;
}

bool RunActionCommand::MoveToCameraPos()
{
    // As for the separation table: no driver, no vacuum, no lowering.
    if (!MachineIo::HasDriver())
        return false;
    OutputOn(DO_PT_VACUUM);
    if (!Cylinder(TransformerExport::ZazozarevPT, 0.0))
        return false;
    const ConfigValues config = Config();
    return Move(AXIS_X, config.moveToCameraPosX) && Move(AXIS_Y, config.moveToCameraPosy);
}

CPointXYZ RunActionCommand::GetXizanPoint()
{
    const QString reply = Hub()->m_xizanManage.GetXizanData(StationRecipe().cameraModuleID);
    const QStringList parts = reply.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    CPointXYZ point;
    point.x = 0.0;
    point.y = 0.0;
    point.z = 0.0;
    if (parts.size() == 4) {
        point.x = parts[2].toDouble();
        point.y = parts[3].toDouble();
    }
    return point;
}

bool RunActionCommand::MoveToLaserCenter()
{
    const CPointXYZ found = GetXizanPoint();
    Log(QtLoggerManage::LOG_INFO,
        QStringLiteral("XizData: x:") + Num(found.x) + QStringLiteral(",  y") + Num(found.y));
    if (!(found.x >= kVisionMinX))
        return false;

    const double curX = MachineIo::AxisPosition(AXIS_X);
    const double curY = MachineIo::AxisPosition(AXIS_Y);
    const ConfigValues config = Config();
    const double pixel = config.m_cameraAttr.onePixelTomm;
    const double absDisX = curX - found.x * pixel / kPixelScaleDivisor + config.m_mirrorPos.mirrorX;
    const double absDisY = curY + found.y * pixel / kPixelScaleDivisor + config.m_mirrorPos.mirrorY;
    Log(QtLoggerManage::LOG_INFO,
        QStringLiteral("func:MoveToLaserCenter: curAxisPosX") + Num(curX) + QStringLiteral(",  curAxisPosY")
            + Num(curY) + QStringLiteral(",  absDisX") + Num(absDisX) + QStringLiteral(",  absDisY")
            + Num(absDisY));
    return Move(AXIS_X, absDisX) && Move(AXIS_Y, absDisY);
}

std::vector<std::vector<Dbxy1>> RunActionCommand::GenLaserData(double scanDiameter, double scanLineWidth,
                                                               double scanReserved,
                                                               double layserScanSpacing)
{
    std::vector<Dbxy1> marks;
    int unused = 0;
    return Hub()->m_markerHelper.genLaserDataLineWithAngle(scanDiameter, scanLineWidth, scanReserved,
                                                           layserScanSpacing, static_cast<ScanDirection>(0),
                                                           marks, unused, 0.0,
                                                           static_cast<PlatbandDirection>(0), 0.0, 0.0);
}

bool RunActionCommand::LaserZazozarev()
{
    const RecipeAttr &r = m_Recipe;
    // A recipe file written by hand may hold a time the card can't be given:
    // its conversion would hand over an arbitrary number.
    for (double RecipeAttr::*time : MarkTimeFields()) {
        if (!FitsMarkTime(r.*time))
            return false;
    }
    const std::vector<std::vector<Dbxy1>> path =
        GenLaserData(r.scanDiameter, r.scanLineWidth, r.scanReserved, r.layserScanSpacing);
    // A path without a single point would debond nothing and still look done.
    bool hasPoint = false;
    for (const std::vector<Dbxy1> &line : path)
        hasPoint = hasPoint || !line.empty();
    if (!hasPoint)
        return false;

    Hub()->m_layserManager.SetMarkParam(
        static_cast<float>(r.workSpeed), static_cast<float>(r.emptySpeed),
        static_cast<int32_t>(r.openFrontDelay), static_cast<int32_t>(r.openBackDelay),
        static_cast<int32_t>(r.closeFrontDelay), static_cast<int32_t>(r.closeBackDelay),
        static_cast<int32_t>(r.drTime), static_cast<float>(r.laserFreq), static_cast<float>(r.laserPower));

    std::vector<std::vector<Dbxy2>> polylines;
    polylines.reserve(path.size());
    for (const std::vector<Dbxy1> &line : path) {
        std::vector<Dbxy2> converted;
        converted.reserve(line.size());
        for (const Dbxy1 &p : line)
            converted.emplace_back(p.x, p.y, 0.0);
        polylines.push_back(converted);
    }
    return Hub()->m_layserManager.StartMark(polylines);
}

// ---- separation ------------------------------------------------------------

bool RunActionCommand::CheckSaparateZAxisSafe()
{
    const double safe = Config().m_saparatePos.saparateAxisZSafePos;
    return std::fabs(safe - MachineIo::AxisPosition(AXIS_SAPARATE_Z)) <= kZSafeTolerance;
}

int RunActionCommand::TakePaper(int slot)
{
    Log(QtLoggerManage::LOG_DATA, QStringLiteral("TakePaper isStart: slot"), Num(slot));
    if (MachineIo::ReadInput(DI_PAPER_EXIST) != 1)
        return SAPARATE_NO_PAPER;
    Log(QtLoggerManage::LOG_DATA, QStringLiteral("TakePaper: paper is exist"));

    const ConfigValues config = Config();
    const SaparatePos &pos = config.m_saparatePos;
    const RecipeAttr recipe = StationRecipe();
    const int count = Hub()->m_databaseManage.GetPaperCount();
    const double paperZ = count * config.paperThickness + pos.paperZAxisInitPos;
    Log(QtLoggerManage::LOG_INFO, QStringLiteral("TakePaper, curPaperCount: ") + Num(count)
                                      + QStringLiteral("paperZAxisMovePos: ") + Num(paperZ));
    if (!Move(AXIS_SAPARATE_PAPER_Z, paperZ))
        return SAPARATE_STEP_FAILED;
    // Counted before the pick: a sheet that a later step drops is gone from the stack too.
    Hub()->m_databaseManage.UpdatePaperCount(count + 1);

    if (!CheckSaparateZAxisSafe())
        return SAPARATE_STEP_FAILED;
    Log(QtLoggerManage::LOG_INFO, QStringLiteral("CheckSaparateZAxisSafe is ok"));
    if (!Move(AXIS_SAPARATE_Y, pos.saparateTakePaperAxisY) || !Move(AXIS_SAPARATE_Z, pos.saparateTakePaperAxisZ))
        return SAPARATE_STEP_FAILED;
    Log(QtLoggerManage::LOG_INFO, QStringLiteral("GuGaoAbsMove AXIS_SAPARATE_Y && AXIS_SAPARATE_Z is ok"));
    if (!OutputOn(DO_PAPER_SUCTION))
        return SAPARATE_STEP_FAILED;
    if (!Move(AXIS_SAPARATE_Z, pos.saparateAxisZSafePos) || !Move(AXIS_SAPARATE_Y, pos.saparatePutGlassAxisY))
        return SAPARATE_STEP_FAILED;
    Log(QtLoggerManage::LOG_INFO, QStringLiteral("GuGaoAbsMove AXIS_SAPARATE_Z && AXIS_SAPARATE_Y is ok"));

    const double prev = PutGlassPrevAbsDis(pos, recipe, slot);
    Log(QtLoggerManage::LOG_INFO, QStringLiteral("putGlassPrevAbsDis"), Num(prev));
    if (!Move(AXIS_SAPARATE_GLASS_Z, prev))
        return SAPARATE_STEP_FAILED;
    if (!Move(AXIS_SAPARATE_Z, pos.saparatePutGlassAxisZ))
        return SAPARATE_STEP_FAILED;
    // The sheet drops onto the glass stack.
    if (!OutputOff(DO_PAPER_SUCTION))
        return SAPARATE_STEP_FAILED;
    if (!Move(AXIS_SAPARATE_Z, pos.saparateAxisZSafePos))
        return SAPARATE_STEP_FAILED;
    Log(QtLoggerManage::LOG_INFO, QStringLiteral("TakePaper is ok"));
    return SAPARATE_DONE;
}

bool RunActionCommand::MoveToSaparatePt()
{
    if (!CheckSaparateZAxisSafe())
        return false;
    const SaparatePos pos = Config().m_saparatePos;
    return Move(AXIS_SAPARATE_Y, pos.saparatePtAxisY) && Move(AXIS_SAPARATE_Z, pos.saparatePtAxisZ);
}

bool RunActionCommand::FourTFSaparate()
{
    // Without a driver no cup could suck and no pull could be watched: no
    // cylinder goes down either.
    if (!MachineIo::HasDriver())
        return false;
    const SaparatePos pos = Config().m_saparatePos;
    const RecipeAttr recipe = StationRecipe();
    for (std::size_t i = 0; i < m_transformerPosList.size(); ++i) {
        if (!Cylinder(m_transformerPosList[i], pos.transformerMoveDownDis) || !OutputOn(m_vacuumIoList[i]))
            return false;
    }

    const double target = recipe.saparateTFMoveDis;
    // A start the card refuses leaves the head where it is: not separated.
    bool separated = false;
    if (Hub()->m_gugaoCardManage.AbsMoveWithVel(AXIS_SAPARATE_Z, target, kPullSpeed, false)) {
        const int iTarget = static_cast<int>(target * 1000 + 0.0005);
        for (;;) {
            const double cur = MachineIo::AxisPosition(AXIS_SAPARATE_Z);
            const int iCur = static_cast<int>(cur * 1000 + 0.0005);
            Log(QtLoggerManage::LOG_DATA, QStringLiteral("FourTFSaparate: ") + QStringLiteral(", dZAxiscurPos: ")
                                              + Num(cur) + QStringLiteral(", iZAxisCurPos: ") + Num(iCur)
                                              + QStringLiteral(", iZAxisTargetPos: ") + Num(iTarget));
            if (iCur == iTarget) {
                // The reading reaches the target before the axis has ended
                // its profile and settled, and the carry that follows moves
                // this axis at once: the card would refuse it. An axis that
                // never reports stopped is a failed step with the head left
                // where it is, glass held: nothing may go in under it.
                if (!MachineIo::WaitAxisStopped(AXIS_SAPARATE_Z))
                    return false;
                separated = true;
                break;
            }
            const int16_t force = MachineIo::ReadAnalog(AI_SAPARATE_FORCE);
            Log(QtLoggerManage::LOG_DATA, QStringLiteral("FourTFSaparate: ") + QStringLiteral(", checkPower: ")
                                              + Num(force) + QStringLiteral(", m_forceThreshold: ")
                                              + Num(recipe.forceThreshold));
            if (force >= recipe.forceThreshold) {
                MachineIo::StopAllAxes();
                break;
            }
            // An axis that stopped short of the target (a limit, a drive
            // fault) would keep the loop spinning forever. Its position is
            // read again, since it may have arrived after the read above.
            if (!MachineIo::IsAxisMoving(AXIS_SAPARATE_Z)) {
                const int pulsesPerMm = MachineIo::PulsesPerMm(AXIS_SAPARATE_Z);
                const double offPulses =
                    std::fabs(MachineIo::AxisPosition(AXIS_SAPARATE_Z) - target) * pulsesPerMm;
                separated = pulsesPerMm > 0 && offPulses <= 1.0 + 1e-9;
                break;
            }
        }
    }
    if (separated)
        return true;  // the head holds the glass: cylinders down, cups sucking

    m_headWithdrawn = WithdrawHead();
    return false;
}

bool RunActionCommand::WithdrawHead()
{
    for (std::size_t i = 0; i < m_transformerPosList.size(); ++i) {
        if (!OutputOff(m_vacuumIoList[i]) || !Cylinder(m_transformerPosList[i], 0.0))
            return false;
    }
    // The height is read back as the paper step reads it: a head short of
    // its safe height is in the robot's way.
    const double safe = Config().m_saparatePos.saparateAxisZSafePos;
    return Move(AXIS_SAPARATE_Z, safe) && CheckSaparateZAxisSafe();
}

bool RunActionCommand::MoveToPutGlass()
{
    if (MachineIo::ReadAnalog(AI_NEGATIVE_PRESSURE) < NEGATIVE_PRESSURE_MIN)
        return false;  // the glass is not held
    const SaparatePos pos = Config().m_saparatePos;
    return Move(AXIS_SAPARATE_Z, pos.saparateAxisZSafePos) && Move(AXIS_SAPARATE_Y, pos.saparatePutGlassAxisY);
}

bool RunActionCommand::PutGlass(int slot)
{
    const int16_t pressure = MachineIo::ReadAnalog(AI_NEGATIVE_PRESSURE);
    if (pressure < NEGATIVE_PRESSURE_MIN)
        return false;
    const SaparatePos pos = Config().m_saparatePos;
    const RecipeAttr recipe = StationRecipe();
    const double prev = PutGlassPrevAbsDis(pos, recipe, slot);
    Log(QtLoggerManage::LOG_DATA, QStringLiteral("PutGlass: ") + QStringLiteral(", negativePressure: ")
                                      + Num(pressure) + QStringLiteral(", putGlassPrevAbsDis: ") + Num(prev));
    if (!Move(AXIS_SAPARATE_GLASS_Z, prev))
        return false;
    if (MachineIo::ReadInput(DI_PUT_GLASS_PAPER) == 1)
        return false;
    Log(QtLoggerManage::LOG_DATA, QStringLiteral("paper is not exist"));
    if (!Move(AXIS_SAPARATE_Z, pos.saparatePutGlassAxisZ))
        return false;
    for (int bit : m_vacuumIoList) {
        if (!OutputOff(bit))
            return false;
    }
    const double next = PutGlassNextAbsDis(pos, recipe, slot);
    Log(QtLoggerManage::LOG_DATA, QStringLiteral("putGlassNextAbsDis"), Num(next));
    if (!Move(AXIS_SAPARATE_GLASS_Z, next))
        return false;
    for (TransformerExport::TransformerPos cylinder : m_transformerPosList) {
        if (!Cylinder(cylinder, 0.0))
            return false;
    }
    return Move(AXIS_SAPARATE_Z, pos.saparateAxisZSafePos);
}

bool RunActionCommand::ReturnRightCassAfterSaparateIsFail(int kind)
{
    std::vector<char> map;
    const bool mapped = Hub()->m_jelRobotExportManage.MappingCass(POS_CASS_3, map);
    Hub()->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_DATA, "ReturnRightCassAfterSaparateIsFail::MappingData",
                                   map);
    if (!mapped)
        return false;
    int freeSlot = -1;
    if (map.size() <= static_cast<std::size_t>(CASS_SLOT_COUNT)) {
        for (std::size_t i = 0; i < map.size(); ++i) {
            if (map[i] == 0) {
                freeSlot = static_cast<int>(i) + 1;
                break;
            }
        }
    }
    if (freeSlot < 0)
        return false;
    if (!OneStepCommonFunc::getInstance()->MoveSaparateToLoadPos(kind))
        return false;
    JelRobotExportManage &robot = Hub()->m_jelRobotExportManage;
    const JudgeCassMappingType robotKind = static_cast<JudgeCassMappingType>(kind);
    return robot.TakeWafer(robotKind, POS_SAPARATE_PT, 1, eTakeWafer)
        && robot.TakeWafer(robotKind, POS_CASS_3, freeSlot, ePutWafer);
}
