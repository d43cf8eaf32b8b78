#ifndef GUGAOCARDMANAGE_H
#define GUGAOCARDMANAGE_H

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CMotorDriver;
class MotorAttr;
class ReadConfigFile;

// The program's entry to the motion card: creates the motion driver at the
// first initialisation, fills its axis table from the axis configuration
// and opens the card; moves single axes in millimetres with their
// configured speeds under one soft-limit veto; homes single axes; hands out
// the driver for inputs, outputs, position reads and the all-axis stop.
//
// The axis table is written only while the card is not open and is frozen
// once it is, so moves and homing are refused until the card has opened:
// they are the only readers of the table besides the driver itself, and a
// half-initialised card must not move. Before the first initialisation there
// is no driver at all: GetDriver answers null.
class GugaoCardManage : public QObject
{
    Q_OBJECT

public:
    explicit GugaoCardManage(QObject *parent = nullptr);
    ~GugaoCardManage() override;

    // True when the card is open. After a failed opening the next call
    // refills the axis table from the configuration and tries again; after
    // a successful one it returns true at once and changes nothing.
    bool InitGugaoCard(ReadConfigFile &config);

    // Blocking move with the axis's configured acceleration, deceleration
    // and speed; true when the driver reports the move done.
    bool AbsMove(int axis, double position);
    // The same with the caller's speed; with `wait` false true means started.
    bool AbsMoveWithVel(int axis, double position, double speed, bool wait);
    // Absolute move to the current planned position plus the distance.
    bool RelMove(int axis, double distance);
    // Homes through the driver's table-driven homing; true when homed.
    bool Home(int axis, bool flag);

    CMotorDriver *GetDriver();
    bool IsCardOpened() const;

    // When the soft-limit veto refused the last move the calling thread made
    // through AbsMove, AbsMoveWithVel or RelMove, the operator's text for
    // it: the axis by the name axis.ini gives it (the name the parameter
    // page lists it under, "轴" and its number when it has none) and the
    // limits the veto compared with, those of the axis table the card was
    // opened with, each as the parameter page shows numbers, e.g.
    // "axisX目标位置超出软限位(-4mm ~ 400mm)". Empty when that move was not
    // refused by the veto (it went, failed otherwise, or was refused for
    // want of a card or an axis record) and when the thread made none.
    QString LastVetoText() const;

private:
    // A copy of the first table record of the axis; false when none.
    bool FindAxis(int axis, MotorAttr &record) const;
    bool Move(int axis, double position, const double *speed, bool wait);

    std::atomic<CMotorDriver *> m_motorDriver;
    std::atomic<bool> m_isCardOpened;
    // Two initialisations at once would refill the table under each other.
    std::mutex m_initMutex;
    // Axis number and configured name of every record of the axis table,
    // filled with it; read when a refusal is described.
    std::vector<std::pair<int, std::string>> m_axisNames;
    mutable std::mutex m_axisNamesMutex;
};

#endif  // GUGAOCARDMANAGE_H
