#ifndef PTTOSAPARATEMANAGE_H
#define PTTOSAPARATEMANAGE_H

#include "CommandSequence.h"

#include <QObject>

// Laser work table to robot to separation table. Every operation takes the
// wafer kind; the slot only keys the position records of the robot steps
// (kNoCassSlot when the caller does not know the wafer). Keeps no state
// between calls.
class PtToSaparateManage : public QObject
{
    Q_OBJECT

public:
    explicit PtToSaparateManage(QObject *parent = nullptr);
    ~PtToSaparateManage() override;

    // The whole station: laser table to its load position, robot takes the
    // wafer, separation table lifted, robot puts it there, table down.
    bool PtToSaparate(int kind, int slot = kNoCassSlot);

    bool ZazozarevPTPrepare(int kind, int slot = kNoCassSlot);
    bool PtToJel(int kind, int slot = kNoCassSlot);
    bool PrevSaparateLoad(int kind, int slot = kNoCassSlot);
    bool JelToSaparate(int kind, int slot = kNoCassSlot);
    bool NextSaparateLoad(int kind, int slot = kNoCassSlot);
};

#endif  // PTTOSAPARATEMANAGE_H
