#pragma once

#include "CylinderDriveGlobal.h"

// Driver of the machine's six electric positioning cylinders: the four corner
// cylinders of the separation table (Modbus RTU, slave 1) and the two platform
// lifts (0x55 0xAA frames). Every call runs on the calling thread and returns
// when the cylinder has answered as expected or its polls are used up.

#include <cstdint>
#include <mutex>

#include "CCommMgr.h"

class CYLINDERDRIVE_EXPORT TransformerExport
{
public:
    enum TransformerPos : int {
        ZazozarevPT = 0,  // lift of the laser work table
        SaparatePT = 1,   // lift of the separation table
        LeftTop = 2,
        RightTop = 3,
        LeftBottom = 4,
        RightBottom = 5,
    };

    // Pauses of the exchanges, in milliseconds. The defaults are what the
    // cylinders need; only tests shorten them.
    struct Timing {
        unsigned initSettleMs = 10000;       // after the initialise frames
        unsigned stateReplyWaitMs = 1000;    // between a state query and its read
        unsigned stateRetryMs = 3000;        // before asking for the state again
        unsigned positionRetryMs = 1000;     // between position polls (cylinders 2-5)
        unsigned framedMoveReplyMs = 500;    // before reading the lift's answer to a move
        unsigned framedQueryReplyMs = 200;   // between a lift status query and its read
        unsigned framedRetryMs = 250;        // between lift status polls
    };

    static constexpr int kDefaultCommNum = 1;
    static constexpr int kBaudRate = 115200;
    static constexpr DWORD kReadTimeoutMs = 100;
    static constexpr int kInitStateAttempts = 10;
    static constexpr int kPositionPolls = 30;
    static constexpr int kFramedPolls = 20;
    static constexpr int kModbusArrivalTolerance = 5;
    static constexpr int kFramedArrivalTolerance = 3;

    TransformerExport();
    ~TransformerExport();
    TransformerExport(const TransformerExport&) = delete;
    TransformerExport& operator=(const TransformerExport&) = delete;

    // Initialises cylinders 2 to 5; true when all four report that their
    // initialisation has finished.
    bool InitDahuanTransformer();

    // Moves one cylinder to an absolute stroke and waits for its arrival.
    bool TransformerAbsMove(TransformerPos pos, double stroke);

    // The serial port of all six cylinders. Touches no port; false, and
    // nothing changed, outside 1 to 1024.
    bool SetCommPort(int portNumber);
    // The serial port of one cylinder. The Modbus cylinders all answer as
    // slave 1 and the two lifts take identical frames, so only their ports
    // tell them apart. Touches no port; false, and nothing changed, for a
    // cylinder outside 0 to 5 or a port outside 1 to 1024.
    bool SetCommPort(TransformerPos pos, int portNumber);

    void SetTiming(const Timing& timing);

private:
    int GetCommNum(TransformerPos pos) const;
    static std::uint16_t CRC16_MudBus(const unsigned char* bytes, unsigned char count);
    static unsigned char GetCheckSum(const unsigned char* bytes, int length);
    bool CommonOperator(std::int16_t target);
    bool QueryOneIsReturn(int portNumber);

    bool ModbusMove(std::int16_t target);
    bool OpenPortOf(TransformerPos pos);
    std::size_t ReadReply(unsigned char* buffer, std::size_t size);
    bool WriteFrame(const unsigned char* bytes, std::size_t count);

    int m_commNum[6];
    int m_baudRate;
    CCommMgr m_comm;
    Timing m_timing;
    // The cylinder page and the station workers may drive the cylinders at
    // the same time; their frames must not interleave on the shared line.
    std::mutex m_mutex;
};
