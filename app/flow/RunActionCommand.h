#ifndef RUNACTIONCOMMAND_H
#define RUNACTIONCOMMAND_H

#include "RecipeAttr.h"

#include "Dbxy1.h"
#include "RobotRecords.h"
#include "TransformerExport.h"

#include <cstdint>
#include <vector>

// The machine actions of the process flow, the value of
// RunActionCommand::m_commandType.
enum RunCommandType : int32_t {
    CMD_CASS_TO_JEL = 0,          // robot takes the wafer from m_stationPos, slot m_cassSlot
    CMD_JEL_TO_ALIGN = 1,         // alignment station of the kind prepared, robot puts the wafer there
    CMD_DO_ALIGN = 2,             // the alignment itself
    CMD_ALIGN_TO_JEL = 3,         // robot takes the wafer from m_stationPos, slot m_cassSlot
    CMD_PT_TO_LOAD_POS = 4,       // laser table to its load position
    CMD_JEL_TO_PT = 5,            // robot puts the wafer at m_stationPos, slot m_cassSlot
    CMD_PT_PREPARE = 6,           // laser table holds the wafer and goes under the camera
    CMD_MOVE_TO_LASER = 7,        // wafer centre found by the camera moved under the laser
    CMD_START_ZAZOZAREV = 8,      // the marking pass with m_Recipe
    CMD_PT_TO_JEL = 9,            // robot takes the wafer from the laser table
    CMD_PREV_SAPARATE_LOAD = 10,  // separation table made ready for the robot
    CMD_JEL_TO_SAPARATE = 11,     // robot puts the wafer onto the separation table
    CMD_NEXT_SAPARATE_LOAD = 12,  // separation table holds the wafer and lowers it
    CMD_TAKE_PAPER = 13,          // only through ExecuteTakePaperCommand
    CMD_MOVE_TO_SAPARATE_PT = 14, // separation head over the table
    CMD_TOGETHER_SAPARATE = 15,   // four-cylinder force-limited pull of the glass
    CMD_MOVE_TO_PUT_GLASS = 16,   // head with the glass over the glass stack
    CMD_PUT_GLASS = 17,           // glass laid onto the glass stack
    CMD_FAIL_RETURN_CASS = 18,    // wafer whose glass stayed on back into the return cassette
    CMD_SAPARATE_TO_JEL = 19,     // robot takes the wafer from the separation table
    CMD_CLEAN_PT_PREPARE = 20,    // cleaning table made ready: nothing to do, succeeds
    CMD_JEL_TO_CLEAN = 21,        // robot puts the wafer onto the cleaning table
    CMD_CLEAN_TO_JEL = 22,        // robot takes the wafer from the cleaning table
    CMD_JEL_TO_CASS = 23          // robot puts the wafer into the cassette at station 1
};

// Result of the paper step and of the whole separation sequence.
enum SaparateResult : int32_t {
    SAPARATE_DONE = 0,
    SAPARATE_NO_PAPER = 1,
    SAPARATE_STEP_FAILED = 2,     // a step failed, or the run is disabled
    SAPARATE_NOT_PAPER_CMD = -1   // the paper executor was given another command
};

// One machine action of the process flow and the wafer it concerns, in the
// automatic cycle and on the single-step pages alike. A builder sets the
// fields the action needs and calls ExecuteCommand on the thread that may
// block on the devices; the command then runs its body through the device
// hub, records the wafer's new position after a successful robot move and
// writes one log line.
//
// A plain value: station sequences are vectors of copies, and a copy keeps
// every field, its recipe and both lists included.
class RunActionCommand
{
public:
    // Lists filled, recipe empty, the four ints -1 (not set).
    RunActionCommand();

    // False without any device access or log line while the run is disabled.
    bool ExecuteCommand();
    // The paper step, which has three outcomes: SAPARATE_STEP_FAILED while
    // the run is disabled, SAPARATE_NOT_PAPER_CMD for another command type,
    // else TakePaper's result for m_cassSlot. Writes no "ExecuteCommand:" line.
    int ExecuteTakePaperCommand();

    // Whether the last execution ended with the separation head withdrawn
    // to its safe height, cups released and corner cylinders up: only a
    // pull that let go of the glass sets it. The robot may reach into the
    // separation table only then.
    bool HeadWithdrawn() const;

    // The marking card takes the recipe's delays and corner time as 32-bit
    // integers, truncated toward zero: these five fields, and whether a
    // value has such an integer (finite and within range after truncation).
    static const std::vector<double RecipeAttr::*> &MarkTimeFields();
    static bool FitsMarkTime(double value);

    int m_commandType;
    int m_cassType;    // wafer kind: 0 iron ring, 1 bare
    int m_stationPos;  // robot station, for the commands that take it from their builder
    int m_cassSlot;    // cassette slot, 1 to 25; the key of the wafer's position record
    RecipeAttr m_Recipe;  // recipe of the marking pass
    // The four corner cylinders of the separation head, and the vacuum
    // output of each one's suction cup at the same index.
    std::vector<TransformerExport::TransformerPos> m_transformerPosList;
    std::vector<int> m_vacuumIoList;

private:
    bool m_headWithdrawn;

    // Laser, vision and aligner bodies.
    bool JelToAlign();
    bool DoAlign();
    bool MoveToCameraPos();
    bool MoveToLaserCenter();
    bool LaserZazozarev();
    CPointXYZ GetXizanPoint();
    std::vector<std::vector<Dbxy1>> GenLaserData(double scanDiameter, double scanLineWidth,
                                                 double scanReserved, double layserScanSpacing);

    // Separation bodies.
    int TakePaper(int slot);
    bool MoveToSaparatePt();
    bool FourTFSaparate();
    bool MoveToPutGlass();
    bool PutGlass(int slot);
    bool ReturnRightCassAfterSaparateIsFail(int kind);
    bool CheckSaparateZAxisSafe();

    bool NextSaparateLoad();
    // FourTFSaparate's release of the glass: cups off and cylinders up,
    // corner by corner, then the head to its safe height.
    bool WithdrawHead();
    // TakeWafer of the hub's robot with this command's wafer kind.
    bool RobotMove(int station, int slot, bool put);
};

#endif  // RUNACTIONCOMMAND_H
