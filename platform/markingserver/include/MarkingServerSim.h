#pragma once

// The simulated marking server: an in-process COM server registered under
// "marking_scan.marking_scan_dll" that implements the server interface by slot,
// records every call (its slot, arguments, array contents and calling thread),
// can answer the card initialisation with a chosen result, fail a chosen slot,
// and counts its live objects.
//
// In process: MarkingServerSim::Register(). For a program run, a COM registry
// file line "marking_scan.marking_scan_dll=libMarkingServerSim.so" makes the
// COM stand-in load this library, which registers itself.

#include "marking_scan.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GNUC__)
#define MARKINGSERVERSIM_EXPORT __attribute__((visibility("default")))
#else
#define MARKINGSERVERSIM_EXPORT
#endif

class MARKINGSERVERSIM_EXPORT MarkingServerSim
{
public:
    struct Call
    {
        int slot;
        std::thread::id thread;
        std::chrono::steady_clock::time_point at;
        const void* object;               // the server object called
        std::vector<double> arguments;    // the numeric arguments in order
        bool hasArray = false;            // an array argument was passed (possibly null)
        bool arrayNull = true;
        VARTYPE arrayType = VT_EMPTY;
        long arrayLowerBound = 0;
        std::vector<double> array;        // the array's elements, as doubles
    };

    typedef std::vector<std::pair<double, double>> Polyline;

    static const CLSID CLSID_MarkingServer;

    static HRESULT Register();
    static HRESULT Unregister();

    // Clears the journal and the chosen behaviour; live counts stay.
    static void Reset();
    static void SetInitResult(int16_t result);
    // Calls at this slot return E_FAIL (still recorded); -1: none.
    static void FailSlot(int slot);

    static std::vector<Call> Calls();
    static std::vector<int> Slots();
    static long LiveObjects();
    static long CreatedObjects();

    // Polylines of a data-call array: count, x, y, ... repeated, ended by 0.
    static std::vector<Polyline> DecodePolylines(const std::vector<double>& array);
};

// Registers the server; called by the COM stand-in after loading this library
// through a registry file.
extern "C" MARKINGSERVERSIM_EXPORT HRESULT Win32ComRegisterServers();
