#ifndef SAPARATETOCLEANMANAGE_H
#define SAPARATETOCLEANMANAGE_H

#include "CommandSequence.h"

#include <QObject>

// Separation table to robot to cleaning table. Every operation takes the
// wafer kind; the slot only keys the position records of the robot steps
// (kNoCassSlot when the caller does not know the wafer). Keeps no state
// between calls.
class SaparateToCleanManage : public QObject
{
    Q_OBJECT

public:
    explicit SaparateToCleanManage(QObject *parent = nullptr);
    ~SaparateToCleanManage() override;

    // The whole station: separation table lifted, robot takes the wafer,
    // cleaning table prepared, robot puts it there.
    bool RunSaparateToClean(int kind, int slot = kNoCassSlot);

    bool SaparatePTPrepare(int kind, int slot = kNoCassSlot);
    bool SaparateToJel(int kind, int slot = kNoCassSlot);
    bool CleanPTPrepare(int kind, int slot = kNoCassSlot);
    bool JelToClean(int kind, int slot = kNoCassSlot);
};

#endif  // SAPARATETOCLEANMANAGE_H
