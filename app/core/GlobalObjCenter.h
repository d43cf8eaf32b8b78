#ifndef GLOBALOBJCENTER_H
#define GLOBALOBJCENTER_H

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

// The owner of the one object of every device class the program drives, so
// that every station, worker and page shares one robot connection, one
// motion driver, one database and one logger. Building it opens nothing:
// each device connects when it is first initialised or used.
//
// The hub takes no lock of its own.
class GlobalObjCenter : public QObject
{
    Q_OBJECT

public:
    // The one instance, created with all its members on the first call and
    // never destroyed. Creation is serialised.
    static GlobalObjCenter *getInstance();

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
};

#endif  // GLOBALOBJCENTER_H
