#ifndef ONESTEPCOMMONFUNC_H
#define ONESTEPCOMMONFUNC_H

#include <QObject>

#include <cstdint>

// Result of the one-key return.
enum ReturnWaferResult : int32_t {
    RETURN_OK = 0,               // every wafer found is back in the return cassette
    RETURN_NO_WAFER = 1,         // no wafer found inside the machine
    RETURN_NO_EMPTY_SLOT = 2,    // the return cassette has no free slot
    RETURN_SLOT_NOT_ENOUGH = 3,  // more wafers than free slots; those before the shortage are back
    RETURN_ERROR = 4             // a step failed; the machine stays where that step stopped
};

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

    // One alignment command each; the put takes the alignment station of
    // the kind whatever station is given.
    bool JelToAlign(int kind, int station, int slot);
    bool DoAlign(int kind);
    bool AlignToJel(int kind, int station, int slot);

    // Before a return: a glass still held over the separation table (its
    // pressure above SAPARATE_PRESSURE_CHECK) is laid onto the glass stack
    // for every wafer recorded there. False when that fails.
    bool CheckSaparateBeforeReturn();

    // The one-key return: every wafer found inside the machine (on the
    // robot's finder or the ring alignment station, and every wafer the
    // database records on the laser, separation or cleaning table) goes
    // through the alignment station of the cassette's wafer kind into the
    // next free slot of the return cassette at station 3, in that order. A
    // ReturnWaferResult. Runs on the calling thread and takes no interlock:
    // its page holds it around the call.
    int ReturnAllWafer();

private:
    explicit OneStepCommonFunc(QObject *parent = nullptr);
    ~OneStepCommonFunc() override;
};

#endif  // ONESTEPCOMMONFUNC_H
