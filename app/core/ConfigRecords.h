// Plain records of the configuration files, fields named by their INI keys.
// They are copied member by member; ReadConfigFile holds them and its writers
// take them.
#ifndef CONFIGRECORDS_H
#define CONFIGRECORDS_H

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One group of "/config/axis.ini". The name is held as UTF-8; the axis
// writer also takes it as the group name.
struct Axis {
    std::string name;
    int32_t id = 0;
    double workAcc = 0.0;
    double workDec = 0.0;
    double workMoveSpeed = 0.0;
    double homeAcc = 0.0;
    double homeDec = 0.0;
    double homeStartSpeed = 0.0;
    double homeEndSpeed = 0.0;
    int32_t homeModel = 0;
    double positiveLimit = 0.0;
    double negativeLimit = 0.0;
    int32_t pulseTo1mm = 0;
};

// Group "camera" of "/config/camera.ini".
struct CameraAttr {
    QString IP;
    int32_t port = 0;
    double cameraX = 0.0;
    double cameraY = 0.0;
    double onePixelTomm = 0.0;
};

// Group "mirrorPos" of "/config/mirror.ini".
struct MirrorPos {
    double mirrorX = 0.0;
    double mirrorY = 0.0;
    double mirrorStep = 0.0;
};

// Group "saparate" of "/config/perPos.ini", in key order.
struct SaparatePos {
    double saparatePutGlassAxisY = 0.0;
    double saparatePutGlassAxisZ = 0.0;
    double saparateTakePaperAxisY = 0.0;
    double saparateTakePaperAxisZ = 0.0;
    double saparatePtAxisY = 0.0;
    double saparatePtAxisZ = 0.0;
    double saparateAxisZSafePos = 0.0;
    double saparateTiltAxisYDis = 0.0;
    double transformerMoveDownDis = 0.0;  // stroke of the four corner cylinders
    double glassAxisZInitPos = 0.0;
    double paperZAxisInitPos = 0.0;
};

// Group "cleanMachine" of "/config/cleanMachine.ini".
struct CleanMachineAttr {
    QString cleanMachineIP;
    int32_t cleanMachineport = 0;
};

// Group "gaz" of "/config/gaz.ini" (the aligner).
struct GazAttr {
    QString gazIP;
    int32_t gazPort = 0;
};

// Serial port numbers used when "/config/serial.ini" gives none.
constexpr int32_t DEFAULT_ROBOT_PORT = 2;
constexpr int32_t DEFAULT_CYLINDER_PORT = 1;
constexpr int32_t DEFAULT_LASER_PORT = 1;

// The electric cylinders, by cylinder number 0 to 5.
constexpr int CYLINDER_COUNT = 6;

// Group "serial" of "/config/serial.ini". The cylinders and the laser
// source would both sit on COM1 otherwise, and the cylinder driver keeps its
// port open, so the laser could never be reached. A missing or non-positive
// key keeps the default above.
//
// "cylinderPort" is the port of all six cylinders; "cylinderPort0" ...
// "cylinderPort5" override it for one cylinder, since the Modbus cylinders
// all answer as slave 1 and the two lifts take identical frames: only their
// ports tell them apart. cylinderPorts holds the port each cylinder gets.
struct SerialPortAttr {
    int32_t robotPort = DEFAULT_ROBOT_PORT;
    int32_t cylinderPort = DEFAULT_CYLINDER_PORT;
    int32_t laserPort = DEFAULT_LASER_PORT;
    std::array<int32_t, CYLINDER_COUNT> cylinderPorts = {
        DEFAULT_CYLINDER_PORT, DEFAULT_CYLINDER_PORT, DEFAULT_CYLINDER_PORT,
        DEFAULT_CYLINDER_PORT, DEFAULT_CYLINDER_PORT, DEFAULT_CYLINDER_PORT};
};

// Every configuration value, in reading order. ReadConfigFile::GetConfig
// hands out a consistent copy of it.
struct ConfigValues {
    std::vector<Axis> m_axisList;  // nine records, axis.ini group order
    CameraAttr m_cameraAttr;
    MirrorPos m_mirrorPos;
    double loadPosX = 0.0;          // laser-table load position
    double loadPosY = 0.0;
    double moveToCameraPosX = 0.0;  // laser-table position under the camera
    double moveToCameraPosy = 0.0;
    SaparatePos m_saparatePos;
    double paperThickness = 0.0;
    CleanMachineAttr m_cleanMachineAttr;
    GazAttr m_gazAttr;
    SerialPortAttr m_serialPorts;
};

#endif  // CONFIGRECORDS_H
