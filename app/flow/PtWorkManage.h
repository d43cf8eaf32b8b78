#ifndef PTWORKMANAGE_H
#define PTWORKMANAGE_H

#include "RecipeAttr.h"

#include <QObject>

// The laser work table: the wafer centre under the laser, then the marking
// pass that debonds it. Keeps no state between calls.
class PtWorkManage : public QObject
{
    Q_OBJECT

public:
    explicit PtWorkManage(QObject *parent = nullptr);
    ~PtWorkManage() override;

    // The whole station with the given recipe.
    bool PtWork(RecipeAttr recipe);
    bool MoveToLaser();
    bool StartZazozarev(RecipeAttr recipe);
};

#endif  // PTWORKMANAGE_H
