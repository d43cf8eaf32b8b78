#ifndef GLOBALOBJCENTER_H
#define GLOBALOBJCENTER_H

#include "ConfigRecords.h"
#include "DatabaseManage.h"
#include "GugaoCardManage.h"

#include "CleanMachineExportManage.h"
#include "GaZManageExport.h"
#include "JelRobotExportManage.h"
#include "LayserManager.h"
#include "MarkerHelper.h"
#include "QtLoggerManage.h"
#include "TransformerExport.h"
#include "XizanManage.h"

#include <QObject>

#include <mutex>

class ReadConfigFile;

// The owner of the one object of every device class the program drives, so
// that every station, worker and page shares one robot connection, one
// motion driver, one database and one logger. Building it opens nothing:
// each device connects when it is first initialised or used.
//
// The hub takes no lock of its own for its members; only the hand-over of
// the serial ports is serialised.
class GlobalObjCenter : public QObject
{
    Q_OBJECT

public:
    // The one instance, created with all its members on the first call and
    // never destroyed. Creation is serialised.
    static GlobalObjCenter *getInstance();

    // Hands the serial ports of the configuration last read ("cylinderPort",
    // "cylinderPort0" ... "cylinderPort5", "laserPort" of serial.ini) to the
    // cylinder driver and the laser source, through their setters: no port
    // is opened. Called wherever the configuration is read (program start,
    // the parameter page's saves, the device initialisation), since the
    // cylinder page drives the cylinders before any initialisation and
    // would otherwise reach them on the driver's default line.
    //
    // Any thread. Hand-overs are serialised and each takes the values of the
    // latest read, so the last one always leaves the latest ports. Only a
    // port that differs from the one handed before is set: the cylinder
    // driver takes a new port between its operations and so waits for a
    // move in progress (up to about 30 s), which a save on the parameter
    // page must not sit through when serial.ini did not change.
    void HandSerialPorts(const ReadConfigFile &config);

    // Declared in construction order.
    GugaoCardManage m_gugaoCardManage;
    JelRobotExportManage m_jelRobotExportManage;
    TransformerExport m_transformerExport;
    MarkerHelper m_markerHelper;
    XizanManage m_xizanManage;
    LayserManager m_layserManager;
    CleanMachineExportManage m_cleanMachineExportManage;
    DatabaseManage m_databaseManage;
    GaZManageExport m_gaZManageExport;
    QtLoggerManage m_qtLoggerManage;

private:
    explicit GlobalObjCenter(QObject *parent = nullptr);
    ~GlobalObjCenter() override;

    std::mutex m_serialPortsMutex;
    // What the devices hold from the hand-overs; nothing before the first.
    bool m_serialPortsHanded;
    SerialPortAttr m_handedPorts;
};

#endif  // GLOBALOBJCENTER_H
