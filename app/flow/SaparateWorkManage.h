#ifndef SAPARATEWORKMANAGE_H
#define SAPARATEWORKMANAGE_H

#include "TransformerExport.h"

#include <QObject>

#include <vector>

// The separation table: one paper sheet onto the glass stack, the glass
// pulled off the wafer by the four corner cylinders and laid onto the glass
// stack, or the wafer back into the return cassette when the glass does not
// come off. Keeps no state between calls.
class SaparateWorkManage : public QObject
{
    Q_OBJECT

public:
    explicit SaparateWorkManage(QObject *parent = nullptr);
    ~SaparateWorkManage() override;

    // The whole separation of the wafer of the slot, as a SaparateResult:
    // SAPARATE_DONE when every step succeeded; the paper step's own result
    // when it did not take a sheet; after a failed pull whose head withdrew,
    // SAPARATE_NO_PAPER's value 1 when the wafer went back into the return
    // cassette and SAPARATE_STEP_FAILED when that failed too;
    // SAPARATE_STEP_FAILED, with nothing more moved, after a failed pull
    // whose head did not withdraw, and for any other failed step.
    int OneSaparate(int slot, int kind);

    // True when a sheet was taken (the paper step gave SAPARATE_DONE).
    bool TakePaper(int slot);
    bool MoveToSaparatePt();
    bool TogetherSaparate();
    bool MoveToPutGlass();
    bool PutGlass(int slot);
    bool FailReturnCass(int kind);

    // The corner cylinders and their cups' vacuum outputs, in the order the
    // commands use them. Every command carries its own lists; these are the
    // station's description.
    std::vector<TransformerExport::TransformerPos> m_transformerPosList;
    std::vector<int> m_vacuumIoList;
};

#endif  // SAPARATEWORKMANAGE_H
