// Fixed values and small types shared by every unit of the main program.
// Nothing changes them at run time.
#ifndef GLOBALDEFINE_H
#define GLOBALDEFINE_H

#include <QColor>
#include <QString>

#include <cstdint>

// Card axis numbers (counted from 1). Each must equal the "id" key of its
// group in "/config/axis.ini": the motion facade finds an axis by that id.
constexpr int32_t AXIS_X = 1;                 // laser work table, X ("axisX")
constexpr int32_t AXIS_Y = 2;                 // laser work table, Y ("axisY")
constexpr int32_t AXIS_Z = 3;                 // laser work table, Z ("axisZ")
constexpr int32_t AXIS_REGULAR = 4;           // ring-wafer alignment, regular axis ("axisRegular")
constexpr int32_t AXIS_PUSH_PIN = 5;          // ring-wafer alignment, push pin ("axisPushPin")
constexpr int32_t AXIS_SAPARATE_Y = 6;        // separation table, Y ("axisSaparateY")
constexpr int32_t AXIS_SAPARATE_Z = 7;        // separation table, Z ("axisSaparateZ")
constexpr int32_t AXIS_SAPARATE_PAPER_Z = 8;  // paper stack, Z ("axisSaparatePaperZ")
constexpr int32_t AXIS_SAPARATE_GLASS_Z = 9;  // glass stack, Z ("axisSaparateGlassZ")

// Remote-I/O station of the three analog outputs written at initialisation.
constexpr int32_t IO_STATION_AO = 2;
// Separation-table pressure above which the one-key return first finishes
// the wafer lying on the separation table.
constexpr int32_t SAPARATE_PRESSURE_CHECK = 1000;
constexpr int32_t CASS_SLOT_COUNT = 25;
// Tries of the database's wait for a free position (5 s apart).
constexpr int32_t WAIT_POS_FREE_TIMES = 600;
// Checks of the run manager's wait for a free robot (1 s apart).
constexpr int32_t WAIT_ROBOT_FREE_TIMES = 600;
// Least corner-suction vacuum reading (reading >= this) with which the glass
// is carried to the glass stack and put down.
constexpr int32_t NEGATIVE_PRESSURE_MIN = 100;
// Lift-cylinder strokes of the laser and separation tables by wafer kind.
constexpr int32_t TRANSFORMER_RING_POS = 1600;
constexpr int32_t TRANSFORMER_BARE_POS = 1500;

// Texts are UTF-8 literals so that operators see the same Chinese texts
// under any system locale.
inline const QString RUN_TIP_END = QString::fromUtf8("END");
inline const QString RUN_TIP_RUNNING = QString::fromUtf8("设备运行中，请等待");
inline const QString WAFER_TYPE_BARE_TEXT = QString::fromUtf8("裸晶圆");
inline const QString WAFER_TYPE_RING_TEXT = QString::fromUtf8("带铁环");

// Fill of every slot rectangle of the cassette view.
inline const QColor CASS_SLOT_COLOR = QColor(245, 245, 122, 255);

// Remote-I/O points of this machine's wiring. Every digital input, digital
// output and analog input lives on station IO_STATION; the three analog
// channels are also the analog outputs of station IO_STATION_AO. The
// simulated machine's scenario (sim/machine/scenario.ini) wires its plant to
// the same numbers.
constexpr uint16_t IO_STATION = 1;

// Analog channels.
constexpr uint16_t ANALOG_CH_1 = 0;  // separation-table pressure in; first analog out
constexpr uint16_t ANALOG_CH_2 = 1;  // second analog out (station IO_STATION_AO only)
constexpr uint16_t ANALOG_CH_3 = 2;  // third analog out (station IO_STATION_AO only)
constexpr uint16_t AI_NEGATIVE_PRESSURE = 1;  // vacuum of the four corner suction cups
constexpr uint16_t AI_SAPARATE_FORCE = 2;     // pulling force of the separation head

// Digital inputs. Sensors 1-5 and 6-10 are the two cassette sensor groups;
// in each group the first two see an iron ring, the other three a bare wafer.
constexpr uint16_t DI_CASS_SENSOR_1 = 0;
constexpr uint16_t DI_CASS_SENSOR_2 = 1;
constexpr uint16_t DI_CASS_SENSOR_3 = 2;
constexpr uint16_t DI_CASS_SENSOR_4 = 3;
constexpr uint16_t DI_CASS_SENSOR_5 = 4;
constexpr uint16_t DI_CASS_SENSOR_6 = 5;
constexpr uint16_t DI_CASS_SENSOR_7 = 6;
constexpr uint16_t DI_CASS_SENSOR_8 = 7;
constexpr uint16_t DI_CASS_SENSOR_9 = 8;
constexpr uint16_t DI_CASS_SENSOR_10 = 9;
constexpr uint16_t DI_ALIGN_RING_WAFER = 11;  // wafer present at the ring-wafer alignment station
constexpr uint16_t DI_PAPER_EXIST = 12;       // paper present on the paper stack
constexpr uint16_t DI_PUT_GLASS_PAPER = 13;   // checked after the glass stack moved for a glass put

// Digital outputs.
constexpr uint16_t DO_PT_VACUUM = 1;           // laser work table vacuum (air valve)
constexpr uint16_t DO_ALIGN_RING = 2;          // ring-wafer alignment station
constexpr uint16_t DO_SAPARATE_PT_VACUUM = 3;  // separation table vacuum
constexpr uint16_t DO_PAPER_SUCTION = 4;       // suction that carries one paper sheet
constexpr uint16_t DO_CORNER_VACUUM_1 = 10;    // left-top corner cup
constexpr uint16_t DO_CORNER_VACUUM_2 = 11;    // right-top corner cup
constexpr uint16_t DO_CORNER_VACUUM_3 = 12;    // left-bottom corner cup
constexpr uint16_t DO_CORNER_VACUUM_4 = 13;    // right-bottom corner cup

// Positions a wafer can be at; also the robot's station numbers and the
// values of the database's waferPos column. No position has the value 2.
enum DevicePosDefine : int32_t {
    POS_CASS_1 = 1,         // cassette the automatic run maps, takes from and returns to
    POS_CASS_3 = 3,         // cassette the one-key return maps and fills
    POS_ALIGN_RING = 4,     // alignment station for wafers with an iron ring
    POS_ALIGN_BARE = 5,     // aligner for bare wafers
    POS_ZAZOZAREV_PT = 6,   // laser work table
    POS_SAPARATE_PT = 7,    // separation table
    POS_CLEAN_PT = 8,       // cleaning table
    POS_JEL_RING = 9,       // on the robot, a wafer with an iron ring
    POS_JEL_BARE = 10,      // on the robot, a bare wafer
    POS_INVALID = 11,       // no station (wafer kind other than 0 and 1)
    POS_NOT_SET = 12        // not yet known (every new work-list entry)
};

// Wafer kind, numbered as the robot library's cassette-mapping kind.
constexpr int32_t WAFER_KIND_RING = 0;        // on an iron-ring frame
constexpr int32_t WAFER_KIND_BARE = 1;        // bare wafer
constexpr int32_t WAFER_KIND_REFRESHING = 2;  // single-step cassette page refreshing: no kind
constexpr int32_t WAFER_KIND_MISMATCH = 3;    // the two cassette sensor groups disagree

// The alignment station of a wafer kind: POS_INVALID for a kind that has none.
constexpr int32_t AlignStationOfWaferKind(int32_t kind)
{
    return kind == WAFER_KIND_RING ? POS_ALIGN_RING : kind == WAFER_KIND_BARE ? POS_ALIGN_BARE : POS_INVALID;
}

// Stage of a work-list wafer in the automatic cycle; stages 1 to 7 belong
// to the seven station workers in this order.
enum WaferWorkState : int32_t {
    WAFER_STATE_WAIT = 0,
    WAFER_STATE_CASS_TO_PT = 1,
    WAFER_STATE_PT_WORK = 2,
    WAFER_STATE_PT_TO_SAPARATE = 3,
    WAFER_STATE_SAPARATE_WORK = 4,
    WAFER_STATE_SAPARATE_TO_CLEAN = 5,
    WAFER_STATE_CLEANING = 6,
    WAFER_STATE_RETURN_CASS = 7,
    WAFER_STATE_DONE = 8
};

// One wafer. A plain record copied by value; the answer for "no wafer" is
// the record with all four fields 0 (WaferAttr{}).
struct WaferAttr {
    int32_t slot;      // cassette slot, counted from 1
    int32_t waferPos;  // a DevicePosDefine value
    int32_t cassType;  // wafer kind
    int32_t runState;  // a WaferWorkState value
};

#endif  // GLOBALDEFINE_H
