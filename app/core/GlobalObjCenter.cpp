#include "GlobalObjCenter.h"

#include "ReadConfigFile.h"

#include <cstddef>

GlobalObjCenter *GlobalObjCenter::getInstance()
{
    // Created once even when several threads make the first call together.
    static GlobalObjCenter *const instance = new GlobalObjCenter();
    return instance;
}

// The two Qt members get no parent: they are owned by value, not by the
// object tree.
GlobalObjCenter::GlobalObjCenter(QObject *parent)
    : QObject(parent), m_gugaoCardManage(nullptr), m_databaseManage(nullptr), m_serialPortsHanded(false)
{
}

GlobalObjCenter::~GlobalObjCenter() = default;

void GlobalObjCenter::HandSerialPorts(const ReadConfigFile &config)
{
    std::lock_guard<std::mutex> lock(m_serialPortsMutex);
    const SerialPortAttr ports = config.GetConfig().m_serialPorts;
    for (int i = 0; i < CYLINDER_COUNT; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        const int32_t port = ports.cylinderPorts[index];
        if (m_serialPortsHanded && port == m_handedPorts.cylinderPorts[index])
            continue;
        // A number the driver refuses (beyond COM1024) leaves the cylinder
        // on the line it had, and is offered again at the next hand-over.
        if (m_transformerExport.SetCommPort(static_cast<TransformerExport::TransformerPos>(i), port))
            m_handedPorts.cylinderPorts[index] = port;
    }
    if (!m_serialPortsHanded || ports.laserPort != m_handedPorts.laserPort) {
        m_layserManager.SetPortNumber(ports.laserPort);
        m_handedPorts.laserPort = ports.laserPort;
    }
    m_serialPortsHanded = true;
}
