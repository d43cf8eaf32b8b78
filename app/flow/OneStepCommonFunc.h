#ifndef ONESTEPCOMMONFUNC_H
#define ONESTEPCOMMONFUNC_H

#include <QObject>

// The one-step operations that the station commands, the single-step pages
// and the one-key return share. One process-wide object without state.
class OneStepCommonFunc : public QObject
{
    Q_OBJECT

public:
    // The one instance, created on the first call and never destroyed.
    static OneStepCommonFunc *getInstance();

    // The laser table made ready for the robot: table at its load position,
    // vacuum off, lift cylinder up to the stroke of the wafer kind (no lift
    // for another kind). The cylinder's result is the result.
    bool MovePTToLoadPos(int kind);
    // The separation table made ready for the robot: vacuum off, lift
    // cylinder up to the stroke of the wafer kind. False for another kind,
    // which has no stroke.
    bool MoveSaparateToLoadPos(int kind);

private:
    explicit OneStepCommonFunc(QObject *parent = nullptr);
    ~OneStepCommonFunc() override;
};

#endif  // ONESTEPCOMMONFUNC_H
