#include "GugaoCardManage.h"

#include "ReadConfigFile.h"

#include "CMotorDriver.h"
#include "MotorAttr.h"

#include <vector>

namespace {

// The first record of the axis in the driver's table, as the driver itself
// looks records up.
const MotorAttr *FirstRecord(const CMotorDriver &driver, int axis)
{
    if (!driver.m_motorList)
        return nullptr;
    for (const MotorAttr &record : *driver.m_motorList) {
        if (record.AxisId() == axis)
            return &record;
    }
    return nullptr;
}

// A move the soft-limit veto refused, kept for the thread that asked for
// it: the veto runs inside the driver's move, on the caller's thread, and
// the caller is the one to tell the operator.
struct VetoRefusal {
    bool refused = false;
    int axis = 0;
    double negativeLimit = 0.0;
    double positiveLimit = 0.0;
};
thread_local VetoRefusal t_lastRefusal;

// Both limits are excluded: a target on a soft limit is already outside
// the travel the limit protects. An axis without a record has no known
// travel and is never moved.
bool IsInsideSoftLimits(const CMotorDriver &driver, int axis, double position)
{
    const MotorAttr *record = FirstRecord(driver, axis);
    if (!record)
        return false;
    if (record->NegativeLimit() < position && position < record->PositiveLimit())
        return true;
    t_lastRefusal = VetoRefusal{true, axis, record->NegativeLimit(), record->PositiveLimit()};
    return false;
}

// Numbers as the parameter page shows them.
QString LimitText(double value)
{
    return QString::number(value, 'g', 6);
}

}  // namespace

GugaoCardManage::GugaoCardManage(QObject *parent)
    : QObject(parent), m_motorDriver(nullptr), m_isCardOpened(false)
{
}

// The driver outlives the facade on purpose: it is made once per process.
GugaoCardManage::~GugaoCardManage() = default;

bool GugaoCardManage::InitGugaoCard(ReadConfigFile &config)
{
    std::lock_guard<std::mutex> lock(m_initMutex);
    if (m_isCardOpened)
        return true;

    CMotorDriver *driver = m_motorDriver;
    if (!driver) {
        driver = new CMotorDriver();
        // One veto for every axis, installed once: it reads the table at
        // call time, so moves on different threads never replace each
        // other's check.
        driver->RegisterAxisMoveSafeCallBack([driver](int axis, double position) {
            return IsInsideSoftLimits(*driver, axis, position);
        });
        m_motorDriver = driver;
    }

    driver->m_motorList->clear();
    std::vector<int> axisIds;
    std::vector<std::pair<int, std::string>> names;
    for (const Axis &axis : config.GetConfig().m_axisList) {
        axisIds.push_back(axis.id);
        names.emplace_back(axis.id, axis.name);
        MotorAttr record;
        record.PulseTo1mm(axis.pulseTo1mm);
        record.AxisId(axis.id);
        record.Acc(axis.workAcc);
        record.Dec(axis.workDec);
        record.Vel(axis.workMoveSpeed);
        record.ReturnAcc(axis.homeAcc);
        record.ReturnDec(axis.homeDec);
        record.ReturnHomeStartVel(axis.homeStartSpeed);
        record.ReturnHomeEndVel(axis.homeEndSpeed);
        record.ReturnHomeMode(axis.homeModel);
        record.NegativeLimit(axis.negativeLimit);
        record.PositiveLimit(axis.positiveLimit);
        driver->m_motorList->push_back(record);
    }
    {
        std::lock_guard<std::mutex> namesLock(m_axisNamesMutex);
        m_axisNames = std::move(names);
    }

    const bool opened = driver->OpenCard(axisIds);
    if (opened)
        m_isCardOpened = true;
    return opened;
}

bool GugaoCardManage::FindAxis(int axis, MotorAttr &record) const
{
    const CMotorDriver *driver = m_motorDriver;
    if (!driver || !m_isCardOpened)
        return false;
    const MotorAttr *found = FirstRecord(*driver, axis);
    if (!found)
        return false;
    record = *found;
    return true;
}

bool GugaoCardManage::Move(int axis, double position, const double *speed, bool wait)
{
    t_lastRefusal = VetoRefusal{};
    MotorAttr record;
    if (!FindAxis(axis, record))
        return false;
    const double vel = speed ? *speed : record.Vel();
    return m_motorDriver.load()->AbsMove(axis, record.PulseTo1mm(), position, record.Acc(),
                                         record.Dec(), vel, wait) == 0;
}

bool GugaoCardManage::AbsMove(int axis, double position)
{
    return Move(axis, position, nullptr, true);
}

bool GugaoCardManage::AbsMoveWithVel(int axis, double position, double speed, bool wait)
{
    return Move(axis, position, &speed, wait);
}

bool GugaoCardManage::RelMove(int axis, double distance)
{
    // A closed card reads every position as 0, which would turn the
    // distance into an absolute target; FindAxis refuses then.
    t_lastRefusal = VetoRefusal{};
    MotorAttr record;
    if (!FindAxis(axis, record))
        return false;
    return AbsMove(axis, m_motorDriver.load()->GetCurPos(axis) + distance);
}

bool GugaoCardManage::Home(int axis, bool flag)
{
    CMotorDriver *driver = m_motorDriver;
    if (!driver || !m_isCardOpened)
        return false;
    return driver->Home(axis, flag) == 0;
}

CMotorDriver *GugaoCardManage::GetDriver()
{
    return m_motorDriver;
}

bool GugaoCardManage::IsCardOpened() const
{
    return m_isCardOpened;
}

QString GugaoCardManage::LastVetoText() const
{
    const VetoRefusal refusal = t_lastRefusal;
    if (!refusal.refused)
        return QString();
    QString name;
    {
        std::lock_guard<std::mutex> lock(m_axisNamesMutex);
        for (const auto &axis : m_axisNames) {
            if (axis.first == refusal.axis) {
                name = QString::fromStdString(axis.second);
                break;
            }
        }
    }
    if (name.isEmpty())
        name = QStringLiteral("轴%1").arg(refusal.axis);
    return QStringLiteral("%1目标位置超出软限位(%2mm ~ %3mm)")
        .arg(name, LimitText(refusal.negativeLimit), LimitText(refusal.positiveLimit));
}
