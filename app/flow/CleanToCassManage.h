#ifndef CLEANTOCASSMANAGE_H
#define CLEANTOCASSMANAGE_H

#include "CommandSequence.h"

#include <QObject>

// Cleaning table to robot to the cassette slot the wafer came from, without
// an alignment step. Keeps no state between calls.
class CleanToCassManage : public QObject
{
    Q_OBJECT

public:
    explicit CleanToCassManage(QObject *parent = nullptr);
    ~CleanToCassManage() override;

    // The whole station: cleaning table prepared, robot takes the wafer and
    // puts it into the slot of station 1.
    bool CleanToCass(int kind, int slot);

    // The slot of these two only keys the position record of the robot
    // step (kNoCassSlot when the caller does not know the wafer).
    bool CleanPTPrepare(int kind, int slot = kNoCassSlot);
    bool CleanToJel(int kind, int slot = kNoCassSlot);
    // The slot is passed on unchecked.
    bool JelToCass(int kind, int slot);
};

#endif  // CLEANTOCASSMANAGE_H
